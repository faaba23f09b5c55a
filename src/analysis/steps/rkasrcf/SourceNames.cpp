/*
 * Decides which data formats can move on to a next step, and copies a workbook's sheet count and
 * names into one side of the record.
 */
#include "analysis/steps/rkasrcf/SourceNames.h"

#include "analysis/steps/frame/SourceWorkbook.h"

namespace kx::rkasrcf {

QString SP_Format_Chk(const QString& format) {
    if (format == QStringLiteral("1") || format == QStringLiteral("2")) return {};
    return QStringLiteral(
        "このデータ形式には対応していません。\r前画面でデータの形式を指定し直してください。");
}

QString SP_Sheets_Take(const QString& bookPath, int side, typAnalysisParam& record) {
    qint16 count = 0;
    QStringList names;
    QString result;
    steps::SP_Book_SheetNames(bookPath, count, names, result);
    if (result != QStringLiteral("OK"))
        return QStringLiteral("そのファイルはExcelブックとして開けません。\r") + bookPath;
    // The count is stored exactly as SP_Book_SheetNames reports it.
    record.intSprGaiSheS[side] = count;
    // Slot j takes names[j - 1]; the slots past the list are emptied, so with 3 names, slot 4
    // upward are left blank.
    for (int j = 1; j <= steps::kMaxSourceSheets; ++j)
        record.strSprGaiSheN[side][j] = j <= names.size() ? names[j - 1] : QString();
    return {};
}

}  // namespace kx::rkasrcf
