#pragma once
// Private to the office layer: what every load of a user's book shares, the
// hidden session's and the visible office's alike.

#include "platform/office/UnoUtil.h"
#include "platform/xls/CompoundFile.h"

#include <com/sun/star/task/XInteractionHandler.hpp>

#include <cppuhelper/implbase1.hxx>

namespace kx::office {

// The only one the engine asks while it loads a book: every request is
// refused at once, so no load ever waits for an answer no one can give, and
// what was asked is noted for the reason of the failure.
class RefusingHandler : public cppu::WeakImplHelper1<css::task::XInteractionHandler> {
public:
    void SAL_CALL handle(const css::uno::Reference<css::task::XInteractionRequest>& request) override;
    bool passwordAsked = false;
    bool inUse = false;
    bool notWorkbook = false;
};

// The filter the engine loaded the document with; empty when it has none.
QString detectedFilter(const css::uno::Reference<css::lang::XComponent>& doc);

// The book at the path as a compound file (an .xls, an encrypted book),
// read whole: damaged when its structure does not hold together, of which
// the engine would read only a part. Nothing for any other file, or one too
// large to be read whole.
xls::CompoundFile::Reading readCompoundBook(const QString& path);
// Why such a book is refused.
QString damagedBookReason();

// Any file at all opens through the text import: only these count as workbooks.
bool isWorkbookFilter(const QString& filter);

}  // namespace kx::office
