// A sheet's protection lifted for the layer's own changes.
//
// The engine checks the protection on every change made through its
// interfaces, the layer's own included. A sheet protected without a password
// is unprotected with the empty one and protected again with it; the engine
// keeps what the protection allows across the two, so the sheet is saved as
// it came. A password is never guessed: its sheet stays as it is.
#include "platform/office/SheetProtection.h"

#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/util/XProtectable.hpp>

namespace kx::office {

using namespace css;
using css::uno::Reference;
using css::uno::UNO_QUERY;

SheetProtectionLift::SheetProtectionLift(const Reference<sheet::XSpreadsheet>& sheet) : sheet_(sheet) {
    Reference<util::XProtectable> lock(sheet, UNO_QUERY);
    if (!lock.is() || !lock->isProtected()) {
        open_ = true;
        return;
    }
    try {
        lock->unprotect(rtl::OUString());
    } catch (const lang::IllegalArgumentException&) {
        // The sheet has a password.
        return;
    }
    lifted_ = !lock->isProtected();
    open_ = lifted_;
}

void SheetProtectionLift::protectAgain() {
    if (!lifted_) return;
    lifted_ = false;
    Reference<util::XProtectable>(sheet_, uno::UNO_QUERY_THROW)->protect(rtl::OUString());
}

SheetProtectionLift::~SheetProtectionLift() {
    try {
        protectAgain();
    } catch (const uno::Exception&) {
        // The engine is gone, or the change before failed and nothing is saved.
    }
}

QString protectedResultsRefusal(const QString& sheet) {
    return QStringLiteral("保護されたシート「%1」の数式の結果を保存できません。").arg(sheet);
}

}  // namespace kx::office
