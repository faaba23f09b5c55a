// Printing a book or some of its sheets.
#include "platform/office/Session.h"
#include "platform/office/Workbook.h"
#include "platform/office/WorkbookState.h"

#include <QDir>
#include <QFileInfo>

#include <com/sun/star/view/XPrintable.hpp>

namespace kx::office {

using namespace uno_util;
using namespace css;
using css::uno::Any;
using css::uno::Reference;
using css::uno::UNO_QUERY_THROW;

Status Workbook::print(const QStringList& sheets, const QString& printer, const QString& toFile) {
    const bool toPrinter = toFile.isEmpty();
    if (toPrinter) {
        const QStringList known = session_.printers();
        if (known.isEmpty()) return Status::failure(QStringLiteral("プリンタがありません。"));
        // The engine ignores an unknown printer name and would print elsewhere.
        if (!printer.isEmpty() && !known.contains(printer))
            return Status::failure(QStringLiteral("プリンタが見つかりません。") + printer);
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
    try {
        Reference<view::XPrintable> printable(target->d_->doc, UNO_QUERY_THROW);
        if (!printer.isEmpty()) printable->setPrinter(props({prop("Name", Any(ou(printer)))}));
        std::vector<beans::PropertyValue> options{prop("Wait", Any(true))};
        if (!toPrinter) options.push_back(prop("FileName", Any(fileUrl(toFile))));
        printable->print(props(options));
    } catch (...) {
        const QString why = currentExceptionText();
        if (engineGone()) session_.shutdown();
        return Status::failure(reasons::withReason(QStringLiteral("印刷できません。"), why));
    }
    if (!toPrinter && !QFileInfo::exists(toFile))
        return Status::failure(QStringLiteral("印刷できません。") + toFile);
    return Status::success();
}

}  // namespace kx::office
