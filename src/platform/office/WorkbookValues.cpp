// A book's cells: blocks of values written and read, the texts as the office
// shows them, and links from a cell to another sheet.
#include "platform/office/Workbook.h"

#include "platform/office/RangeText.h"
#include "platform/office/WorkbookState.h"

#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextFieldsSupplier.hpp>

#include <algorithm>
#include <optional>

namespace kx::office {

using namespace uno_util;
using namespace css;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

// ---- values ----

HeightHold::HeightHold(const Reference<lang::XComponent>& doc) : settings_(doc, UNO_QUERY) {
    // The hold is taken only when the document has a property set, the property reads as a truth
    // value and that value is true. A book whose fitting was already off is left alone, and held_
    // stays false, so the destructor never turns fitting on for it.
    bool adjust = false;
    held_ = settings_.is() && (settings_->getPropertyValue(A("IsAdjustHeightEnabled")) >>= adjust) && adjust;
    if (held_) settings_->setPropertyValue(A("IsAdjustHeightEnabled"), Any(false));
}

// Turns fitting back on only for a hold the constructor took. The try keeps an engine failure from
// leaving a destructor, which may run while another exception is already unwinding.
HeightHold::~HeightHold() {
    try {
        if (held_) settings_->setPropertyValue(A("IsAdjustHeightEnabled"), Any(true));
    } catch (...) {
        // An engine that has gone is noticed by the caller's next call.
    }
}

namespace {

// Only text and numbers of a matching shape reach the engine: other element
// types and ragged rows can bring the whole engine down.
Sequence<Any> engineRow(const Row& row) {
    // The sequence has exactly the row's length. A converted block is therefore rectangular only
    // when its rows already agree, which callers check with ragged first.
    Sequence<Any> out(static_cast<sal_Int32>(row.size()));
    auto* cells = out.getArray();
    for (size_t c = 0; c < row.size(); ++c) {
        if (const double* num = std::get_if<double>(&row[c]))
            cells[c] <<= *num;
        else
            cells[c] <<= ou(std::get<QString>(row[c]));
    }
    return out;
}

// The rows of a block whose rows are all of one length.
Sequence<Sequence<Any>> toEngineRows(const Block& block) {
    // Rows keep their order and index, so row r of the block lands r rows below the top-left cell.
    Sequence<Sequence<Any>> data(static_cast<sal_Int32>(block.size()));
    auto* rows = data.getArray();
    for (size_t r = 0; r < block.size(); ++r)
        rows[r] = engineRow(block[r]);
    return data;
}

// One block written from its top-left cell: a call of the engine, with the
// height fitting held back for the whole write.
void writeRows(const Reference<lang::XComponent>& doc, const Reference<table::XCellRange>& sheet,
               std::optional<HeightHold>& hold, CellPos at, const Sequence<Sequence<Any>>& data) {
    // An empty block returns before any hold is taken, so a write of nothing leaves the height
    // setting untouched.
    if (!data.hasElements() || !data[0].hasElements()) return;
    const sal_Int32 width = data[0].getLength();
    // The width comes from the first row; getCellRangeByPosition takes column, row, column, row.
    // Example: at row 2, column 1, three rows of width 4 cover columns 1 to 4 and rows 2 to 4.
    auto target =
        sheet->getCellRangeByPosition(at.col, at.row, at.col + width - 1, at.row + data.getLength() - 1);
    // The hold is made once, on the first real write, and lives in the caller's optional. Every
    // block of one setValues call therefore shares it, and fitting returns when that optional goes
    // out of scope.
    if (!hold) hold.emplace(doc);
    Reference<sheet::XCellRangeData>(target, UNO_QUERY_THROW)->setDataArray(data);
}

// Whether a block's rows are of unequal length.
bool ragged(const Block& block) {
    // Every row is compared with the first. Row sizes 3, 3, 2 give true; an empty block gives
    // false, though callers test for emptiness before this.
    return std::any_of(block.begin(), block.end(),
                       [&](const Row& row) { return row.size() != block.front().size(); });
}

// A block whose rows are of unequal length is refused before it is written.
[[noreturn]] void refuseRagged() { throw LayerError{QStringLiteral("書き込む行の長さが揃っていません。")}; }

// One block of values written from its top-left cell; an empty one writes nothing.
void writeBlock(const Reference<lang::XComponent>& doc, const Reference<table::XCellRange>& sheet,
                std::optional<HeightHold>& hold, CellPos at, const Block& block) {
    // The empty test comes before the ragged test, so a block with no rows or an empty first row
    // is neither refused nor written.
    if (block.empty() || block.front().empty()) return;
    if (ragged(block)) refuseRagged();
    writeRows(doc, sheet, hold, at, toEngineRows(block));
}

}  // namespace

// count is the block's row count taken before conversion. rows stays empty when the block was
// empty or ragged, and ragged keeps the refusal for the write.
struct EngineRows::Data {
    Sequence<Sequence<Any>> rows;
    bool ragged = false;
    int count = 0;
};

// The block is consumed. count is set first, so rowCount reports the source rows even when nothing
// was converted.
EngineRows::EngineRows(Block&& block) : d_(std::make_unique<Data>()) {
    d_->count = static_cast<int>(block.size());
    if (block.empty() || block.front().empty()) return;
    d_->ragged = ragged(block);
    if (d_->ragged) return;
    // Each row goes as soon as it is converted: the block is never held twice.
    d_->rows.realloc(d_->count);
    auto* rows = d_->rows.getArray();
    for (size_t r = 0; r < block.size(); ++r) {
        rows[r] = engineRow(block[r]);
        // Swapping with an empty Row releases its storage, which clear() would keep.
        Row().swap(block[r]);
    }
}

// These are defaulted here, where Data is complete, so the unique_ptr can delete it. A moved-from
// EngineRows has a null d_, which rowCount and setValues allow for.
EngineRows::~EngineRows() = default;
EngineRows::EngineRows(EngineRows&&) noexcept = default;
EngineRows& EngineRows::operator=(EngineRows&&) noexcept = default;

int EngineRows::rowCount() const { return d_ ? d_->count : 0; }

// The sheet is looked up before noteWritten, so an unknown name fails without marking anything. An
// empty block still marks the sheet as written.
Status Workbook::setValues(const QString& sheetName, CellPos topLeft, const Block& block) {
    return guarded(session_, QStringLiteral("セルに書き込めません。"), [&] {
        Reference<table::XCellRange> s(d_->sheet(sheetName), UNO_QUERY_THROW);
        d_->noteWritten(sheetName);
        // The hold is scoped to the lambda, so fitting is back on before guarded returns, also
        // when the write throws.
        std::optional<HeightHold> hold;
        writeBlock(d_->doc, s, hold, topLeft, block);
    });
}

Status Workbook::setValues(const QString& sheetName, CellPos topLeft, const EngineRows& rows) {
    return guarded(session_, QStringLiteral("セルに書き込めません。"), [&] {
        Reference<table::XCellRange> s(d_->sheet(sheetName), UNO_QUERY_THROW);
        d_->noteWritten(sheetName);
        // The ragged refusal comes after noteWritten, so the sheet is already noted when the
        // LayerError becomes a failed Status.
        if (rows.d_ && rows.d_->ragged) refuseRagged();
        std::optional<HeightHold> hold;
        if (rows.d_) writeRows(d_->doc, s, hold, topLeft, rows.d_->rows);
    });
}

// Blocks are written in order under one hold. If a ragged block throws partway, the blocks before
// it stay written.
Status Workbook::setValues(const QString& sheetName, const std::vector<BlockAt>& blocks) {
    return guarded(session_, QStringLiteral("セルに書き込めません。"), [&] {
        Reference<table::XCellRange> s(d_->sheet(sheetName), UNO_QUERY_THROW);
        d_->noteWritten(sheetName);
        // Fitting every row's height to its text is what makes large writes
        // of Japanese text slow; it is held back during the write.
        std::optional<HeightHold> hold;
        // Each block makes its own engine call; nothing merges neighbouring blocks.
        for (const BlockAt& b : blocks)
            writeBlock(d_->doc, s, hold, b.topLeft, b.rows);
    });
}

// The cell text is resolved through the engine's own range parsing, and its failure gets its own
// message. Example: "C5" gives row 4, column 2, both counted from zero.
Status Workbook::setValues(const QString& sheetName, const QString& topLeftCell, const Block& block) {
    CellPos pos;
    const Status st = guarded(session_, QStringLiteral("セルの位置が正しくありません。"), [&] {
        const auto a = addressOf(d_->range(sheetName, topLeftCell));
        pos = {a.StartRow, a.StartColumn};
    });
    if (!st) return st;
    // The sheet is looked up again by the overload this delegates to.
    return setValues(sheetName, pos, block);
}

namespace {
// A number becomes a double and a string becomes a text. Anything else becomes an empty text, so
// each row stays as wide as the engine's row.
Block toBlock(const Sequence<Sequence<Any>>& data) {
    Block out;
    out.reserve(data.getLength());
    for (const auto& row : data) {
        Row r;
        r.reserve(row.getLength());
        for (const Any& a : row) {
            double d = 0;
            rtl::OUString s;
            if (a >>= d)
                r.emplace_back(d);
            else if (a >>= s)
                r.emplace_back(qs(s));
            else
                r.emplace_back(QString());
        }
        out.push_back(std::move(r));
    }
    return out;
}
}  // namespace

// Any failure, an unknown sheet or range included, yields nothing rather than an empty block.
std::optional<Block> Workbook::values(const QString& sheetName, const QString& rangeText) const {
    return guardedValue<Block>(session_, [&] {
        return toBlock(Reference<sheet::XCellRangeData>(d_->range(sheetName, rangeText), UNO_QUERY_THROW)
                           ->getDataArray());
    });
}

std::optional<Block> Workbook::values(const QString& sheetName, RangePos r) const {
    return guardedValue<Block>(session_, [&] {
        Reference<table::XCellRange> s(d_->sheet(sheetName), UNO_QUERY_THROW);
        // RangePos bounds are inclusive and counted from zero, passed column first as the engine
        // expects.
        auto range = s->getCellRangeByPosition(r.firstCol, r.firstRow, r.lastCol, r.lastRow);
        return toBlock(Reference<sheet::XCellRangeData>(range, UNO_QUERY_THROW)->getDataArray());
    });
}

// Only the first cell of the named range is read. A failure returns an empty text, which cannot be
// told apart from an empty cell.
QString Workbook::displayText(const QString& sheetName, const QString& cell) const {
    return guardedValue<QString>(session_,
                                 [&] {
                                     Reference<text::XText> t(
                                         d_->range(sheetName, cell)->getCellByPosition(0, 0),
                                         UNO_QUERY_THROW);
                                     return qs(t->getString());
                                 })
        .value_or(QString());
}

// Texts are read one cell at a time, each a call over the bridge, so the cost grows with the
// range's area. Example: rows 3 to 5 by columns 0 to 1 makes six calls in three lists.
std::optional<std::vector<QStringList>> Workbook::displayTexts(const QString& sheetName, RangePos r) const {
    return guardedValue<std::vector<QStringList>>(session_, [&] {
        Reference<table::XCellRange> s(d_->sheet(sheetName), UNO_QUERY_THROW);
        auto range = s->getCellRangeByPosition(r.firstCol, r.firstRow, r.lastCol, r.lastRow);
        std::vector<QStringList> rows;
        rows.reserve(static_cast<std::size_t>(r.lastRow - r.firstRow + 1));
        for (int row = 0; row <= r.lastRow - r.firstRow; ++row) {
            QStringList texts;
            texts.reserve(r.lastCol - r.firstCol + 1);
            // col and row are relative to the range, not to the sheet.
            for (int col = 0; col <= r.lastCol - r.firstCol; ++col)
                texts << qs(
                    Reference<text::XText>(range->getCellByPosition(col, row), UNO_QUERY_THROW)->getString());
            rows.push_back(std::move(texts));
        }
        return rows;
    });
}

// ---- links ----

Status Workbook::addSheetLink(const QString& sheetName, const QString& cell, const QString& targetSheet,
                              const QString& targetCell, const QString& text) {
    return guarded(session_, QStringLiteral("リンクを設定できません。"), [&] {
        // The lookup is made only so that an unknown target sheet throws before anything is
        // written.
        d_->sheet(targetSheet);
        d_->noteWritten(sheetName);
        QString quoted = targetSheet;
        // Quotes in the name are doubled inside the quoted form. Example: target It's at A1 gives
        // #'It''s'.A1.
        quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
        // A URL field with a "#sheet.cell" target is saved as a real link
        // inside the workbook, which a formula link would not be.
        const QString url = QStringLiteral("#'%1'.%2").arg(quoted, targetCell);
        Reference<text::XTextContent> field(Reference<lang::XMultiServiceFactory>(d_->doc, UNO_QUERY_THROW)
                                                ->createInstance(A("com.sun.star.text.TextField.URL")),
                                            UNO_QUERY_THROW);
        propsOf(field)->setPropertyValue(A("URL"), Any(ou(url)));
        propsOf(field)->setPropertyValue(A("Representation"), Any(ou(text)));
        Reference<text::XText> t(d_->range(sheetName, cell)->getCellByPosition(0, 0), UNO_QUERY_THROW);
        // The cell is emptied first, so the field becomes its only content, inserted at a cursor
        // at the start.
        t->setString(rtl::OUString());
        Reference<text::XTextRange> at(t->createTextCursor(), UNO_QUERY_THROW);
        t->insertTextContent(at, field, false);
    });
}

// The cell's text fields are enumerated, and the URL of each one that has it is kept in order.
// Fields without a URL are skipped, and a failure gives an empty list.
QStringList Workbook::links(const QString& sheetName, const QString& cell) const {
    return guardedValue<QStringList>(session_,
                                     [&] {
                                         QStringList out;
                                         Reference<text::XTextFieldsSupplier> fs(
                                             d_->range(sheetName, cell)->getCellByPosition(0, 0),
                                             UNO_QUERY_THROW);
                                         auto e = fs->getTextFields()->createEnumeration();
                                         while (e->hasMoreElements()) {
                                             Reference<beans::XPropertySet> f(e->nextElement(), UNO_QUERY);
                                             rtl::OUString url;
                                             if (f.is() && (f->getPropertyValue(A("URL")) >>= url))
                                                 out << qs(url);
                                         }
                                         return out;
                                     })
        .value_or(QStringList());
}

}  // namespace kx::office
