#include "analysis/steps/frame/SourceWorkbook.h"

#include "platform/office/Session.h"
#include "platform/office/Workbook.h"
#include "shared/io/TextFiles.h"

#include <algorithm>

namespace kx::steps {

namespace {

// Each reading gets its own engine and ends it before returning, whatever
// happens; an engine the program launched (ahead, for all its readings) is
// left to it, connected or not.
class EngineForOneCall {
public:
    EngineForOneCall() : session_(office::Session::instance()), wasLaunched_(session_.isLaunched()) {}
    ~EngineForOneCall() {
        book_.reset();
        if (!wasLaunched_) session_.shutdown();
    }
    EngineForOneCall(const EngineForOneCall&) = delete;
    EngineForOneCall& operator=(const EngineForOneCall&) = delete;

    office::Workbook* open(const QString& path) {
        book_ = session_.open(path, office::OpenMode::ReadOnly);
        return book_.get();
    }

private:
    office::Session& session_;
    bool wasLaunched_;
    std::unique_ptr<office::Workbook> book_;
};

}  // namespace

void SP_Book_SheetNames(const QString& bookPath, qint16& count, QStringList& names, QString& result) {
    count = 0;
    names = QStringList();
    for (int i = 0; i < kMaxSourceSheets; ++i)
        names << QString();
    result = QStringLiteral("NG");
    EngineForOneCall engine;
    office::Workbook* book = engine.open(bookPath);
    if (!book) return;
    const QStringList sheets = book->sheetNames();
    for (const QString& name : sheets) {
        if (count >= kMaxSourceSheets) break;
        names[count++] = name;
    }
    result = QStringLiteral("OK");
}

void SP_Sheet_SaveCsv(const QString& bookPath, const QString& sheetName, const QString& csvPath,
                      QString& result) {
    result = QStringLiteral("NG");
    EngineForOneCall engine;
    office::Workbook* book = engine.open(bookPath);
    if (!book) return;
    const QString sheet = book->findSheet(sheetName);
    if (sheet.isEmpty()) return;
    if (!book->saveSheetAsCsv(sheet, csvPath)) return;
    result = QStringLiteral("OK");
}

namespace {

// A field as the engine's CSV export writes it: in double quotes (its own
// doubled) when it holds a comma, a quote or a line break.
QString csvField(const QString& text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace

void SP_Sheet_SaveCsvHead(const QString& bookPath, const QString& sheetName, int rows, const QString& csvPath,
                          QString& result) {
    // Up to this many rows the engine writes the whole sheet faster than
    // the first rows are read from it cell by cell.
    constexpr int kWholeSheetRows = 10000;
    result = QStringLiteral("NG");
    EngineForOneCall engine;
    office::Workbook* book = engine.open(bookPath);
    if (!book) return;
    const QString sheet = book->findSheet(sheetName);
    if (sheet.isEmpty()) return;
    const std::optional<office::RangePos> used = book->usedRange(sheet);
    if (!used) return;
    if (used->lastRow < kWholeSheetRows) {
        if (book->saveSheetAsCsv(sheet, csvPath)) result = QStringLiteral("OK");
        return;
    }
    // The export runs from the sheet's first cell to the end of its used area.
    const office::RangePos head{0, 0, std::max(rows, 1) - 1, used->lastCol};
    const auto texts = book->displayTexts(sheet, head);
    if (!texts) return;
    QStringList lines;
    for (const QStringList& row : *texts) {
        QStringList fields;
        for (const QString& text : row)
            fields << csvField(text);
        lines << fields.join(QLatin1Char(','));
    }
    if (!io::writeCp932Lines(csvPath, lines)) return;
    result = QStringLiteral("OK");
}

}  // namespace kx::steps
