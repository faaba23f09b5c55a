// Printing a book or some of its sheets. The engine's own printing covers
// only the active sheet of a loaded book and cannot reach the print system,
// so every print is rendered by its PDF export, which covers every printable
// sheet with its page style, and a print to a queue hands that PDF to the
// print system's spooler.
#include "platform/io/WholeFile.h"
#include "platform/office/PrintSystem.h"
#include "platform/office/Session.h"
#include "platform/office/Workbook.h"
#include "platform/office/WorkbookState.h"

#include <QDir>
#include <QFileInfo>

#include <com/sun/star/frame/XStorable.hpp>

namespace kx::office {

using namespace uno_util;
using namespace css;
using css::uno::Any;
using css::uno::Reference;
using css::uno::UNO_QUERY_THROW;

namespace {

void exportPdf(const Reference<lang::XComponent>& doc, const QString& pdf) {
    Reference<frame::XStorable> st(doc, UNO_QUERY_THROW);
    st->storeToURL(fileUrl(pdf),
                   props({prop("FilterName", Any(A("calc_pdf_Export"))), prop("Overwrite", Any(true))}));
    if (QFileInfo(pdf).size() <= 0) throw LayerError{QStringLiteral("印刷できません。")};
}

}  // namespace

Status Workbook::print(const QStringList& sheets, const QString& printer, const QString& toFile) {
    const bool toPrinter = toFile.isEmpty();
    QString queue = printer;
    if (toPrinter) {
        const QStringList known = Session::printers();
        if (known.isEmpty()) return Status::failure(QStringLiteral("プリンタがありません。"));
        if (queue.isEmpty()) queue = Session::defaultPrinter();
        if (queue.isEmpty()) return Status::failure(QStringLiteral("プリンタがありません。"));
        if (!known.contains(queue))
            return Status::failure(QStringLiteral("プリンタが見つかりません。") + queue);
    } else if (!QFileInfo(toFile).absoluteDir().exists()) {
        return Status::failure(QStringLiteral("印刷先のフォルダがありません。") + toFile);
    }
    for (const QString& s : sheets)
        if (!hasSheet(s)) return Status::failure(QStringLiteral("シートがありません。") + s);

    // Only the chosen sheets go out: they are brought into a book of their own.
    std::unique_ptr<Workbook> partial;
    Workbook* target = this;
    if (!sheets.isEmpty() && sheets.size() < sheetCount()) {
        Status st;
        partial = session_.newWorkbook(&st);
        if (!partial) return st;
        const QString blank = partial->sheetNames().value(0);
        for (int i = 0; i < sheets.size(); ++i) {
            st = partial->importSheet(*this, sheets[i], i);
            if (!st) return st;
        }
        st = partial->deleteSheet(blank);
        if (!st) return st;
        target = partial.get();
    }
    const QString title = d_->path.isEmpty() ? QStringLiteral("book") : QFileInfo(d_->path).fileName();
    return guarded(session_, QStringLiteral("印刷できません。"), [&] {
        if (!toPrinter) {
            // A print file is written whole or not at all.
            const QFileInfo fi(toFile);
            const io::OwnFolder work = saveFolder(fi, QStringLiteral("印刷できません。"));
            const QString temp = work.filePath(savedName(fi));
            exportPdf(target->d_->doc, temp);
            if (!io::takeTargetPermissions(temp, fi.absoluteFilePath()) ||
                !io::replaceWithTemp(temp, fi.absoluteFilePath()))
                throw LayerError{QStringLiteral("印刷できません。") + toFile};
            return;
        }
        const io::OwnFolder work(QDir::tempPath() + QStringLiteral("/kx-print-XXXXXX"));
        if (!work.isValid()) throw LayerError{QStringLiteral("印刷できません。")};
        const QString pdf = work.filePath(QStringLiteral("print.pdf"));
        exportPdf(target->d_->doc, pdf);
        const Status sent = print_system::submit(queue, pdf, title);
        if (!sent) throw LayerError{sent.error};
    });
}

}  // namespace kx::office
