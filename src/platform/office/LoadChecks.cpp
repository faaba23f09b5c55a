/*
 * Gathers what loads share: an interaction handler that records what the engine asked and always
 * answers with abort, the filter name read back from a loaded model, a whole read of a compound
 * book, and a fixed list of workbook filter names.
 */
#include "platform/office/LoadChecks.h"

#include <QFile>
#include <QStringList>

#include <com/sun/star/document/FilterOptionsRequest.hpp>
#include <com/sun/star/document/LockedDocumentRequest.hpp>
#include <com/sun/star/document/OwnLockOnDocumentRequest.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/task/PasswordRequest.hpp>
#include <com/sun/star/task/XInteractionAbort.hpp>

namespace kx::office {

using namespace uno_util;
using namespace css;

void RefusingHandler::handle(const uno::Reference<task::XInteractionRequest>& request) {
    const uno::Any what = request->getRequest();
    task::PasswordRequest password;
    document::LockedDocumentRequest locked;
    document::FilterOptionsRequest options;
    // Each kind is tried by extraction from the Any; a request of any other kind sets no flag but
    // is still aborted.
    if (what >>= password) passwordAsked = true;
    // A lock of the same user's own office (another profile, the same
    // account) comes as a request of its own.
    document::OwnLockOnDocumentRequest ownLock;
    if ((what >>= locked) || (what >>= ownLock)) inUse = true;
    // Only the text import asks how to read the file.
    if (what >>= options) notWorkbook = true;
    // The first abort continuation is selected; a request that offers none returns with nothing
    // selected.
    const auto continuations = request->getContinuations();
    for (const auto& c : continuations) {
        uno::Reference<task::XInteractionAbort> abort(c, uno::UNO_QUERY);
        if (abort.is()) {
            abort->select();
            return;
        }
    }
}

QString detectedFilter(const uno::Reference<lang::XComponent>& doc) {
    uno::Reference<frame::XModel> model(doc, uno::UNO_QUERY);
    if (!model.is()) return {};
    const auto args = model->getArgs();
    for (const auto& a : args) {
        // The name comes from the model's load arguments; a model without FilterName gives empty.
        if (a.Name == "FilterName") {
            rtl::OUString f;
            a.Value >>= f;
            return qs(f);
        }
    }
    return {};
}

xls::CompoundFile::Reading readCompoundBook(const QString& path) {
    QFile f(path);
    // peek() leaves the read position at the start, so check() sees the file from its first byte.
    // A file without the signature or above kLargestRead gives a default Reading.
    if (!f.open(QIODevice::ReadOnly) || !xls::CompoundFile::isCompound(f.peek(8)) ||
        f.size() > xls::CompoundFile::kLargestRead)
        return {};
    return xls::CompoundFile::check(f);
}

QString damagedBookReason() { return QStringLiteral("ブックが壊れています。"); }

bool isWorkbookFilter(const QString& filter) {
    static const QStringList known{QStringLiteral("MS Excel 97"),
                                   QStringLiteral("MS Excel 95"),
                                   QStringLiteral("MS Excel 5.0/95"),
                                   QStringLiteral("MS Excel 4.0"),
                                   QStringLiteral("Calc MS Excel 2007 XML"),
                                   QStringLiteral("Calc Office Open XML"),
                                   QStringLiteral("MS Excel 2003 XML"),
                                   QStringLiteral("calc8"),
                                   QStringLiteral("StarOffice XML (Calc)"),
                                   QStringLiteral("OpenDocument Spreadsheet Flat XML"),
                                   QStringLiteral("MS Excel 97 Vorlage/Template"),
                                   QStringLiteral("Calc MS Excel 2007 XML Template"),
                                   QStringLiteral("calc8_template")};
    // Matches whole names exactly and case-sensitively.
    return known.contains(filter);
}

}  // namespace kx::office
