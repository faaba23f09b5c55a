#pragma once
// Private to the office layer: a protected sheet opened for the layer's own
// changes and protected again as it was.

#include "platform/office/UnoUtil.h"

#include <com/sun/star/sheet/XSpreadsheet.hpp>

#include <QString>

namespace kx::office {

// While the object lives, a sheet protected without a password is open to
// changes; it is protected again when the object goes, with the protection
// it had (what the protection allows stays as it was set). A sheet protected
// with a password cannot be opened without it: it stays protected, and
// isOpen() is false. An unprotected sheet is open as it is. protectAgain()
// puts the protection back before the object goes and throws when the engine
// refuses, so that nothing is saved with a sheet left open.
class SheetProtectionLift {
public:
    explicit SheetProtectionLift(const css::uno::Reference<css::sheet::XSpreadsheet>& sheet);
    ~SheetProtectionLift();
    void protectAgain();
    SheetProtectionLift(const SheetProtectionLift&) = delete;
    SheetProtectionLift& operator=(const SheetProtectionLift&) = delete;
    bool isOpen() const { return open_; }

private:
    css::uno::Reference<css::uno::XInterface> sheet_;
    bool lifted_ = false;
    bool open_ = false;
};

// Why the stored text results of a sheet's formulas cannot be written: the
// sheet is protected with a password the suite does not know.
QString protectedResultsRefusal(const QString& sheet);

}  // namespace kx::office
