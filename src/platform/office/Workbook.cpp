#include "platform/office/Workbook.h"

#include "platform/codec/Cp932.h"
#include "platform/io/WholeFile.h"
#include "platform/office/RangeText.h"
#include "platform/office/Session.h"
#include "platform/office/SessionState.h"
#include "platform/office/SheetProtection.h"
#include "platform/office/SheetViews.h"
#include "platform/office/WorkbookState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <com/sun/star/beans/XPropertySetInfo.hpp>
#include <com/sun/star/beans/XPropertyState.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/document/XActionLockable.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/FormulaResult.hpp>
#include <com/sun/star/sheet/XCellFormatRangesSupplier.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangeFormula.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSheetCellRangeContainer.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XSpreadsheets2.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/table/BorderLine2.hpp>
#include <com/sun/star/table/BorderLineStyle.hpp>
#include <com/sun/star/table/TableBorder2.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextFieldsSupplier.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <com/sun/star/util/XNumberFormatTypes.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

namespace kx::office {

using namespace uno_util;
using namespace css;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

// ---- state lookups ----

void WorkbookState::closeDoc(std::vector<Reference<uno::XInterface>>* parts) {
    if (!doc.is()) return;
    try {
        Reference<util::XCloseable> c(doc, UNO_QUERY);
        if (c.is())
            c->close(true);
        else
            doc->dispose();
    } catch (...) {
        // A book that cannot be closed any more went with its engine.
    }
    if (parts) {
        parts->emplace_back(doc, UNO_QUERY);
        for (auto& [key, shape] : heldShapes_)
            parts->push_back(std::move(shape));
    }
    doc.clear();
    heldShapes_.clear();
}

void WorkbookState::holdShape(const Reference<uno::XInterface>& shape) const {
    // The map is keyed by the object's identity, which is its XInterface.
    Reference<uno::XInterface> identity(shape, UNO_QUERY);
    if (identity.is()) heldShapes_.emplace(identity.get(), identity);
}

Reference<sheet::XSpreadsheetDocument> WorkbookState::sdoc() const {
    if (!doc.is()) throw LayerError{QStringLiteral("ブックは閉じられています。")};
    return Reference<sheet::XSpreadsheetDocument>(doc, UNO_QUERY_THROW);
}

Reference<sheet::XSpreadsheet> WorkbookState::sheet(const QString& name) const {
    auto sheets = sdoc()->getSheets();
    if (!sheets->hasByName(ou(name))) throw LayerError{QStringLiteral("シートがありません。") + name};
    return Reference<sheet::XSpreadsheet>(sheets->getByName(ou(name)), UNO_QUERY_THROW);
}

int WorkbookState::sheetIndex(const QString& name) const {
    const auto names = sdoc()->getSheets()->getElementNames();
    for (sal_Int32 i = 0; i < names.getLength(); ++i)
        if (qs(names[i]) == name) return i;
    throw LayerError{QStringLiteral("シートがありません。") + name};
}

Reference<table::XCellRange> WorkbookState::range(const QString& sheetName, const QString& rangeText) const {
    Reference<table::XCellRange> r(sheet(sheetName), UNO_QUERY_THROW);
    return r->getCellRangeByName(ou(rangeText));
}

table::CellRangeAddress addressOf(const Reference<table::XCellRange>& r) {
    return Reference<sheet::XCellRangeAddressable>(r, UNO_QUERY_THROW)->getRangeAddress();
}

namespace {

// Names the workbook format can hold: 1 to 31 characters, none of []:*?/\,
// no apostrophe at either end.
bool validSheetName(const QString& name) {
    if (name.isEmpty() || name.size() > 31) return false;
    for (QChar c : name)
        if (QStringLiteral("[]:*?/\\").contains(c)) return false;
    return !name.startsWith(QLatin1Char('\'')) && !name.endsWith(QLatin1Char('\''));
}

}  // namespace

// ---- workbook ----

Workbook::Workbook(Session& session, std::unique_ptr<WorkbookState> state)
    : session_(session), d_(std::move(state)) {}

Workbook::~Workbook() { close(); }

void Workbook::close() {
    // A book with charts holds many objects of the engine; letting them all go
    // at once sends as many releases, which the engine works through beside
    // our next calls. The session lets them go when that cannot delay anything.
    SessionState& session = session_.state();
    d_->closeDoc(session.desktop.is() ? &session.closedBooksParts : nullptr);
}

QString Workbook::filterName() const { return d_->filter; }

bool Workbook::isReadOnly() const {
    return guardedValue<bool>(
               session_, [&] { return Reference<frame::XStorable>(d_->doc, UNO_QUERY_THROW)->isReadonly(); })
        .value_or(true);
}

QStringList Workbook::sheetNames() const {
    return guardedValue<QStringList>(session_,
                                     [&] {
                                         QStringList out;
                                         const auto names = d_->sdoc()->getSheets()->getElementNames();
                                         for (const auto& n : names)
                                             out << qs(n);
                                         return out;
                                     })
        .value_or(QStringList());
}

int Workbook::sheetCount() const { return static_cast<int>(sheetNames().size()); }

bool Workbook::hasSheet(const QString& name) const { return sheetNames().contains(name); }

QString Workbook::findSheet(const QString& name) const {
    for (const QString& n : sheetNames())
        if (n.compare(name, Qt::CaseInsensitive) == 0) return n;
    return {};
}

Status Workbook::addSheet(const QString& name, int position) {
    return guarded(session_, QStringLiteral("シートを追加できません。"), [&] {
        if (!validSheetName(name)) throw LayerError{QStringLiteral("シート名が正しくありません。") + name};
        if (!findSheet(name).isEmpty())
            throw LayerError{QStringLiteral("同じ名前のシートがあります。") + name};
        d_->sdoc()->getSheets()->insertNewByName(ou(name), static_cast<sal_Int16>(position));
    });
}

Status Workbook::renameSheet(const QString& oldName, const QString& newName) {
    return guarded(session_, QStringLiteral("シート名を変更できません。"), [&] {
        if (!validSheetName(newName))
            throw LayerError{QStringLiteral("シート名が正しくありません。") + newName};
        const QString clash = findSheet(newName);
        if (!clash.isEmpty() && clash != oldName)
            throw LayerError{QStringLiteral("同じ名前のシートがあります。") + newName};
        Reference<container::XNamed> named(d_->sheet(oldName), UNO_QUERY_THROW);
        named->setName(ou(newName));
        // The engine ignores a name it does not like without a word.
        if (qs(named->getName()) != newName)
            throw LayerError{QStringLiteral("シート名を変更できません。") + newName};
        if (const auto view = d_->views.extract(oldName)) d_->views[newName] = view.mapped();
    });
}

Status Workbook::deleteSheet(const QString& name) {
    return guarded(session_, QStringLiteral("シートを削除できません。"), [&] {
        d_->sheet(name);
        if (sheetCount() <= 1) throw LayerError{QStringLiteral("最後のシートは削除できません。")};
        d_->sdoc()->getSheets()->removeByName(ou(name));
    });
}

Status Workbook::activateSheet(const QString& name) {
    return guarded(session_, QStringLiteral("シートを選択できません。"), [&] {
        auto s = d_->sheet(name);
        Reference<frame::XModel> model(d_->doc, UNO_QUERY_THROW);
        Reference<sheet::XSpreadsheetView> view(model->getCurrentController(), UNO_QUERY);
        if (!view.is()) throw LayerError{QStringLiteral("シートを選択できません。") + name};
        view->setActiveSheet(s);
    });
}

Status Workbook::selectCell(const QString& sheetName, const QString& cell) {
    return guarded(session_, QStringLiteral("セルを選択できません。"), [&] {
        auto s = d_->sheet(sheetName);
        Reference<frame::XModel> model(d_->doc, UNO_QUERY_THROW);
        Reference<sheet::XSpreadsheetView> view(model->getCurrentController(), UNO_QUERY);
        Reference<view::XSelectionSupplier> sel(view, UNO_QUERY);
        if (!view.is() || !sel.is()) throw LayerError{QStringLiteral("セルを選択できません。") + cell};
        view->setActiveSheet(s);
        sel->select(Any(d_->range(sheetName, cell)));
    });
}

std::optional<RangePos> Workbook::usedRange(const QString& sheetName) const {
    return guardedValue<RangePos>(session_, [&] {
        auto s = d_->sheet(sheetName);
        Reference<sheet::XSheetCellCursor> cur = s->createCursor();
        Reference<sheet::XUsedAreaCursor> used(cur, UNO_QUERY_THROW);
        used->gotoStartOfUsedArea(false);
        used->gotoEndOfUsedArea(true);
        const auto a = addressOf(Reference<table::XCellRange>(cur, UNO_QUERY_THROW));
        return RangePos{a.StartRow, a.StartColumn, a.EndRow, a.EndColumn};
    });
}

// ---- values ----

HeightHold::HeightHold(const Reference<lang::XComponent>& doc) : settings_(doc, UNO_QUERY) {
    bool adjust = false;
    held_ = settings_.is() && (settings_->getPropertyValue(A("IsAdjustHeightEnabled")) >>= adjust) && adjust;
    if (held_) settings_->setPropertyValue(A("IsAdjustHeightEnabled"), Any(false));
}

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
    if (!data.hasElements() || !data[0].hasElements()) return;
    const sal_Int32 width = data[0].getLength();
    auto target =
        sheet->getCellRangeByPosition(at.col, at.row, at.col + width - 1, at.row + data.getLength() - 1);
    if (!hold) hold.emplace(doc);
    Reference<sheet::XCellRangeData>(target, UNO_QUERY_THROW)->setDataArray(data);
}

// Whether a block's rows are of unequal length.
bool ragged(const Block& block) {
    return std::any_of(block.begin(), block.end(),
                       [&](const Row& row) { return row.size() != block.front().size(); });
}

// A block whose rows are of unequal length is refused before it is written.
[[noreturn]] void refuseRagged() { throw LayerError{QStringLiteral("書き込む行の長さが揃っていません。")}; }

// One block of values written from its top-left cell; an empty one writes nothing.
void writeBlock(const Reference<lang::XComponent>& doc, const Reference<table::XCellRange>& sheet,
                std::optional<HeightHold>& hold, CellPos at, const Block& block) {
    if (block.empty() || block.front().empty()) return;
    if (ragged(block)) refuseRagged();
    writeRows(doc, sheet, hold, at, toEngineRows(block));
}

}  // namespace

struct EngineRows::Data {
    Sequence<Sequence<Any>> rows;
    bool ragged = false;
    int count = 0;
};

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
        Row().swap(block[r]);
    }
}

EngineRows::~EngineRows() = default;
EngineRows::EngineRows(EngineRows&&) noexcept = default;
EngineRows& EngineRows::operator=(EngineRows&&) noexcept = default;

int EngineRows::rowCount() const { return d_ ? d_->count : 0; }

Status Workbook::setValues(const QString& sheetName, CellPos topLeft, const Block& block) {
    return guarded(session_, QStringLiteral("セルに書き込めません。"), [&] {
        Reference<table::XCellRange> s(d_->sheet(sheetName), UNO_QUERY_THROW);
        std::optional<HeightHold> hold;
        writeBlock(d_->doc, s, hold, topLeft, block);
    });
}

Status Workbook::setValues(const QString& sheetName, CellPos topLeft, const EngineRows& rows) {
    return guarded(session_, QStringLiteral("セルに書き込めません。"), [&] {
        Reference<table::XCellRange> s(d_->sheet(sheetName), UNO_QUERY_THROW);
        if (rows.d_ && rows.d_->ragged) refuseRagged();
        std::optional<HeightHold> hold;
        if (rows.d_) writeRows(d_->doc, s, hold, topLeft, rows.d_->rows);
    });
}

Status Workbook::setValues(const QString& sheetName, const std::vector<BlockAt>& blocks) {
    return guarded(session_, QStringLiteral("セルに書き込めません。"), [&] {
        Reference<table::XCellRange> s(d_->sheet(sheetName), UNO_QUERY_THROW);
        // Fitting every row's height to its text is what makes large writes
        // of Japanese text slow; it is held back during the write.
        std::optional<HeightHold> hold;
        for (const BlockAt& b : blocks)
            writeBlock(d_->doc, s, hold, b.topLeft, b.rows);
    });
}

Status Workbook::setValues(const QString& sheetName, const QString& topLeftCell, const Block& block) {
    CellPos pos;
    const Status st = guarded(session_, QStringLiteral("セルの位置が正しくありません。"), [&] {
        const auto a = addressOf(d_->range(sheetName, topLeftCell));
        pos = {a.StartRow, a.StartColumn};
    });
    if (!st) return st;
    return setValues(sheetName, pos, block);
}

namespace {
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

std::optional<Block> Workbook::values(const QString& sheetName, const QString& rangeText) const {
    return guardedValue<Block>(session_, [&] {
        return toBlock(Reference<sheet::XCellRangeData>(d_->range(sheetName, rangeText), UNO_QUERY_THROW)
                           ->getDataArray());
    });
}

std::optional<Block> Workbook::values(const QString& sheetName, RangePos r) const {
    return guardedValue<Block>(session_, [&] {
        Reference<table::XCellRange> s(d_->sheet(sheetName), UNO_QUERY_THROW);
        auto range = s->getCellRangeByPosition(r.firstCol, r.firstRow, r.lastCol, r.lastRow);
        return toBlock(Reference<sheet::XCellRangeData>(range, UNO_QUERY_THROW)->getDataArray());
    });
}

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

std::optional<std::vector<QStringList>> Workbook::displayTexts(const QString& sheetName, RangePos r) const {
    return guardedValue<std::vector<QStringList>>(session_, [&] {
        Reference<table::XCellRange> s(d_->sheet(sheetName), UNO_QUERY_THROW);
        auto range = s->getCellRangeByPosition(r.firstCol, r.firstRow, r.lastCol, r.lastRow);
        std::vector<QStringList> rows;
        rows.reserve(static_cast<std::size_t>(r.lastRow - r.firstRow + 1));
        for (int row = 0; row <= r.lastRow - r.firstRow; ++row) {
            QStringList texts;
            texts.reserve(r.lastCol - r.firstCol + 1);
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
        d_->sheet(targetSheet);
        QString quoted = targetSheet;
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
        t->setString(rtl::OUString());
        Reference<text::XTextRange> at(t->createTextCursor(), UNO_QUERY_THROW);
        t->insertTextContent(at, field, false);
    });
}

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

// ---- saving ----

namespace {

QString filterFor(SaveFormat format, const QString& loadedWith) {
    switch (format) {
        case SaveFormat::Xls: return QStringLiteral("MS Excel 97");
        case SaveFormat::Xlsx: return QStringLiteral("Calc MS Excel 2007 XML");
        case SaveFormat::Ods: return QStringLiteral("calc8");
        case SaveFormat::Own: break;
    }
    return loadedWith.isEmpty() ? QStringLiteral("calc8") : loadedWith;
}

// The formulas of the range entered again as they are.
void enterFormulasAgain(const Reference<sheet::XSpreadsheet>& sheet, const table::CellRangeAddress& a) {
    enterFormulas(
        sheet, a,
        Reference<sheet::XCellRangeFormula>(
            sheet->getCellRangeByPosition(a.StartColumn, a.StartRow, a.EndColumn, a.EndRow), UNO_QUERY_THROW)
            ->getFormulaArray());
}

// Whether the number format is the General format of its language.
bool isGeneralFormat(const Reference<util::XNumberFormats>& formats, sal_Int32 key) {
    lang::Locale locale;
    formats->getByKey(key)->getPropertyValue(A("Locale")) >>= locale;
    return Reference<util::XNumberFormatTypes>(formats, UNO_QUERY_THROW)->getStandardIndex(locale) == key;
}

// The engine writes a formula cell's stored result by the kind of value it
// last worked out for the cell. A book loaded from a file brings its stored
// results without those kinds, so every text result would be written as the
// number 0 (recalculating does not change that; a cell entered anew does). The
// formulas of the cells holding text are entered again: the engine works each
// out from the cells it uses, which keep their stored values, so the result
// is the one stored (or what a recalculation gives for a volatile one). A
// formula takes the kind of its result only when entered into a cell formatted
// General: one formatted otherwise (text "@", a number, a date) keeps the
// number kind it was made with, whatever its result. Such cells are entered
// and worked out under General, and get their own format back. A protected
// sheet is opened for it and protected again; one protected with a password
// cannot be, and the save is refused rather than writing its text results as
// 0 (path names the book in that refusal). Array formulas and books opened
// read-only (whose cells cannot be entered) are left as they are.
void enterTextFormulasAgain(const Reference<lang::XComponent>& doc, const QString& path) {
    if (Reference<frame::XStorable>(doc, UNO_QUERY_THROW)->isReadonly()) return;
    const auto formats = Reference<util::XNumberFormatsSupplier>(doc, UNO_QUERY_THROW)->getNumberFormats();
    const sal_Int32 general =
        Reference<util::XNumberFormatTypes>(formats, UNO_QUERY_THROW)->getStandardIndex(lang::Locale());
    std::map<sal_Int32, bool> generalKeys;
    Reference<container::XIndexAccess> sheets(
        Reference<sheet::XSpreadsheetDocument>(doc, UNO_QUERY_THROW)->getSheets(), UNO_QUERY_THROW);
    for (sal_Int32 i = 0; i < sheets->getCount(); ++i) {
        Reference<sheet::XSpreadsheet> sheet(sheets->getByIndex(i), UNO_QUERY_THROW);
        const auto found = Reference<sheet::XCellRangesQuery>(sheet, UNO_QUERY_THROW)
                               ->queryFormulaCells(sheet::FormulaResult::STRING)
                               ->getRangeAddresses();
        if (found.getLength() == 0) continue;
        SheetProtectionLift lift(sheet);
        if (!lift.isOpen())
            throw LayerError{
                protectedResultsRefusal(qs(Reference<container::XNamed>(sheet, UNO_QUERY_THROW)->getName())) +
                path};
        for (const table::CellRangeAddress& a : found) {
            // The range in parts of one format each.
            const auto parts =
                Reference<sheet::XCellFormatRangesSupplier>(
                    sheet->getCellRangeByPosition(a.StartColumn, a.StartRow, a.EndColumn, a.EndRow),
                    UNO_QUERY_THROW)
                    ->getCellFormatRanges();
            for (sal_Int32 p = 0; p < parts->getCount(); ++p) {
                Reference<beans::XPropertySet> part(parts->getByIndex(p), UNO_QUERY_THROW);
                const auto at =
                    Reference<sheet::XCellRangeAddressable>(part, UNO_QUERY_THROW)->getRangeAddress();
                sal_Int32 key = 0;
                part->getPropertyValue(A("NumberFormat")) >>= key;
                const auto known = generalKeys.try_emplace(key, false);
                if (known.second) known.first->second = isGeneralFormat(formats, key);
                if (known.first->second) {
                    enterFormulasAgain(sheet, at);
                    continue;
                }
                Reference<beans::XPropertyState> state(part, UNO_QUERY_THROW);
                const bool own =
                    state->getPropertyState(A("NumberFormat")) == beans::PropertyState_DIRECT_VALUE;
                const auto formatBack = [&] {
                    if (own)
                        part->setPropertyValue(A("NumberFormat"), Any(key));
                    else
                        state->setPropertyToDefault(A("NumberFormat"));
                };
                part->setPropertyValue(A("NumberFormat"), Any(general));
                try {
                    enterFormulasAgain(sheet, at);
                    // Reading the results works the formulas out while General.
                    Reference<sheet::XCellRangeData>(part, UNO_QUERY_THROW)->getDataArray();
                } catch (...) {
                    // The save fails; the open book keeps the user's format.
                    formatBack();
                    throw;
                }
                formatBack();
            }
        }
        lift.protectAgain();
    }
}

// The formats the layer writes a book back in.
bool writableFilter(const QString& filter) {
    return filter == QLatin1String("MS Excel 97") || filter == QLatin1String("Calc MS Excel 2007 XML") ||
           filter == QLatin1String("calc8");
}

}  // namespace

QString Workbook::ownFormatRefusal() const {
    const QString filter = filterFor(SaveFormat::Own, d_->filter);
    // The engine took these names without the sheet of the name they use;
    // written back, they would name nothing, and the cells using them change.
    if (!d_->namesLost.isEmpty())
        return QStringLiteral(
                   "名前「%1」はシート名付きでシートごとの名前を使っているため、このブックには保存できません。")
            .arg(d_->namesLost.front());
    if (writableFilter(filter)) return {};
    if (filter == QLatin1String("MS Excel 95") || filter == QLatin1String("MS Excel 5.0/95") ||
        filter == QLatin1String("MS Excel 4.0"))
        return QStringLiteral("Excel 95 以前の形式のブックには保存できません。");
    return QStringLiteral("この形式のブックには保存できません。");
}

// A folder of our own in the target's folder for the engine to write in: the
// target is replaced only by a complete file, by a rename on the same disk,
// and what the engine leaves beside the file it writes when it fails or dies
// (its lock file, its own temporary files) goes with the folder, never
// touching anyone else's files in the user's folder. It is named
// ".~kx-s-XXXXXX", which only locked ones are (the suite's earlier builds
// left theirs unlocked).
io::OwnFolder saveFolder(const QFileInfo& target, const QString& what) {
    io::OwnFolder dir(target.absolutePath() + QStringLiteral("/.~kx-s-XXXXXX"));
    if (!dir.isValid())
        throw LayerError{ui::reasons::withReason(what, ui::reasons::ofQtFileError(dir.errorString()))};
    return dir;
}

QString savedName(const QFileInfo& target) {
    const QString suffix = target.suffix();
    if (suffix.isEmpty() || QFile::encodeName(suffix).size() > 16) return QStringLiteral("book");
    return QStringLiteral("book.") + suffix;
}

Status Workbook::saveAs(const QString& path, SaveFormat format, const QString& password) {
    return guarded(session_, QStringLiteral("ブックを保存できません。"), [&] {
        const QString filter = filterFor(format, d_->filter);
        if (!writableFilter(filter) || (format == SaveFormat::Own && !d_->namesLost.isEmpty()))
            throw LayerError{ownFormatRefusal() + path};
        // Through a link, the book the link names is replaced and the link stays.
        const QFileInfo fi(io::finalTarget(path));
        // The engine would create a missing folder; a wrong path is the caller's mistake.
        if (!fi.absoluteDir().exists())
            throw LayerError{QStringLiteral("保存先のフォルダがありません。") + path};
        if (filter == QLatin1String("MS Excel 97")) {
            // The format would cut anything beyond its limits without a word.
            for (const QString& name : sheetNames()) {
                const auto used = usedRange(name);
                if (used && (used->lastRow >= kXlsMaxRows || used->lastCol >= kXlsMaxCols))
                    throw LayerError{
                        QStringLiteral(
                            "シート「%1」は 65536 行 256 列を超えるため、この形式では保存できません。")
                            .arg(name)};
            }
        }
        const io::OwnFolder work = saveFolder(fi, QStringLiteral("ブックを保存できません。"));
        const QString temp = work.filePath(savedName(fi));
        enterTextFormulasAgain(d_->doc, path);
        if (filter == QLatin1String("MS Excel 97"))
            chooseMacroExport(session_.state().context, d_->macrosAdded);
        Reference<frame::XStorable> st(d_->doc, UNO_QUERY_THROW);
        std::vector<beans::PropertyValue> args{prop("FilterName", Any(ou(filter))),
                                               prop("Overwrite", Any(true))};
        if (!password.isEmpty()) args.push_back(prop("Password", Any(ou(password))));
        {
            std::optional<ViewsWrittenBack> views;
            // Only a book loaded from an .xls has views by position.
            if (filter == QLatin1String("MS Excel 97") && d_->sheetsBroughtIn && !d_->views.empty())
                views.emplace(d_->doc, d_->views);
            st->storeToURL(fileUrl(temp), props(args));
        }
        // The engine writes for its owner alone; a book saved over keeps who
        // may use it, a new one gets what the user's new files get.
        if (!io::takeTargetPermissions(temp, fi.absoluteFilePath()))
            throw LayerError{QStringLiteral("ブックを保存できません。") + path};
        if (!io::replaceWithTemp(temp, fi.absoluteFilePath()))
            throw LayerError{QStringLiteral("ブックを保存できません。") + path};
        d_->path = fi.absoluteFilePath();
        d_->filter = filter;
        Reference<util::XModifiable> mod(d_->doc, UNO_QUERY);
        if (mod.is()) mod->setModified(false);
    });
}

Status Workbook::holdUpdates() {
    return guarded(session_, QStringLiteral("ブックを更新できません。"), [&] {
        propsOf(d_->doc)->setPropertyValue(A("IsUndoEnabled"), Any(false));
        Reference<document::XActionLockable>(d_->doc, UNO_QUERY_THROW)->addActionLock();
    });
}

Status Workbook::releaseUpdates() {
    return guarded(session_, QStringLiteral("ブックを更新できません。"), [&] {
        Reference<document::XActionLockable> lock(d_->doc, UNO_QUERY_THROW);
        if (lock->isActionLocked()) lock->removeActionLock();
        propsOf(d_->doc)->setPropertyValue(A("IsUndoEnabled"), Any(true));
    });
}

Status Workbook::save() {
    if (d_->path.isEmpty()) {
        const QString loc = guardedValue<QString>(session_, [&] {
                                return qs(Reference<frame::XModel>(d_->doc, UNO_QUERY_THROW)->getURL());
                            }).value_or(QString());
        if (loc.isEmpty()) return Status::failure(QStringLiteral("保存先が決まっていません。"));
        d_->path = QUrl(loc).toLocalFile();
    }
    return saveAs(d_->path, SaveFormat::Own, d_->password);
}

namespace {

// The engine ends records with a bare LF; the suite's files end them with
// CR LF, while a line break inside a quoted cell stays a bare LF.
QString crlfRecords(const QString& text) {
    QString out;
    out.reserve(text.size() + text.size() / 16);
    bool quoted = false;
    for (QChar c : text) {
        if (c == QLatin1Char('"')) quoted = !quoted;
        if (c == QLatin1Char('\n') && !quoted) {
            if (!out.endsWith(QLatin1Char('\r'))) out += QLatin1Char('\r');
        }
        out += c;
    }
    return out;
}

}  // namespace

Status Workbook::saveSheetAsCsv(const QString& sheetName, const QString& path) {
    QByteArray bytes;
    const Status st = guarded(session_, QStringLiteral("CSV ファイルを保存できません。"), [&] {
        const int index = d_->sheetIndex(sheetName);
        const QFileInfo fi(path);
        if (!fi.absoluteDir().exists())
            throw LayerError{QStringLiteral("保存先のフォルダがありません。") + path};
        const io::OwnFolder dir = saveFolder(fi, QStringLiteral("作業ファイルを作成できません。"));
        // Comma, double quote, UTF-8, cells as shown, one sheet by its number.
        const QString options = QStringLiteral("44,34,76,1,,0,false,true,true,false,false,%1").arg(index + 1);
        Reference<frame::XStorable> store(d_->doc, UNO_QUERY_THROW);
        store->storeToURL(fileUrl(dir.filePath(QStringLiteral("out.csv"))),
                          props({prop("FilterName", Any(A("Text - txt - csv (StarCalc)"))),
                                 prop("FilterOptions", Any(ou(options))), prop("Overwrite", Any(true))}));
        // The engine adds "-<sheet name>" to the file name; take whatever it wrote.
        const QStringList written = QDir(dir.path()).entryList(QDir::Files);
        if (written.size() != 1) throw LayerError{QStringLiteral("CSV ファイルを保存できません。") + path};
        QFile f(dir.filePath(written.front()));
        if (!f.open(QIODevice::ReadOnly))
            throw LayerError{QStringLiteral("CSV ファイルを保存できません。") + path};
        bytes = codec::cp932::encodeLossy(crlfRecords(QString::fromUtf8(f.readAll())));
    });
    if (!st) return st;
    QString error;
    if (!io::writeWholeFile(path, bytes, &error))
        return Status::failure(
            ui::reasons::withReason(QStringLiteral("CSV ファイルを保存できません。"), error));
    return Status::success();
}

}  // namespace kx::office
