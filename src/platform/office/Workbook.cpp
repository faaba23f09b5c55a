/*
 * Opens engine books and works on their sheets. WorkbookState looks up the engine's document,
 * sheet and page-style interfaces only when first needed and keeps them until closeDoc. For a book
 * read through the "MS Excel 97" filter, it also reads the book's compound file from its path when
 * first asked. Workbook's sheet calls run in a lambda passed to guarded or guardedValue with the
 * session, which give back a Status or an optional. After a sheet is added, renamed or removed in
 * the engine, the book's kept views and gathered results are updated to match.
 */
#include "platform/office/Workbook.h"

#include "platform/office/RangeText.h"
#include "platform/office/Session.h"
#include "platform/office/SessionState.h"
#include "platform/office/WorkbookState.h"
#include "platform/xls/Records.h"
#include "platform/xls/WorkbookStream.h"

#include <com/sun/star/container/NoSuchElementException.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

#include <sys/mman.h>
#include <unistd.h>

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

// ---- state lookups ----

void WorkbookState::closeDoc(std::vector<Reference<uno::XInterface>>* parts) {
    // A second close finds doc cleared at the end of the first, so the destructor's close after an
    // explicit close does nothing.
    if (!doc.is()) return;
    try {
        // A model without XCloseable is disposed instead; any exception from either is swallowed,
        // so the references below are still handed over or cleared.
        Reference<util::XCloseable> c(doc, UNO_QUERY);
        if (c.is())
            c->close(true);
        else
            doc->dispose();
    } catch (...) {
        // A book that cannot be closed any more went with its engine.
    }
    // With a list given, the document, its cached interfaces and every held shape are moved into
    // it while still set, so their releases happen when the list's owner lets them go rather than
    // here.
    if (parts) {
        parts->emplace_back(doc, UNO_QUERY);
        parts->emplace_back(sdoc_, UNO_QUERY);
        parts->emplace_back(sheets_, UNO_QUERY);
        parts->emplace_back(pageStyles_, UNO_QUERY);
        for (auto& [key, shape] : heldShapes_)
            parts->push_back(std::move(shape));
    }
    // Clearing doc makes sdoc(), sheets() and pageStyles() throw the "closed" error from now on,
    // rather than reach a closed model through the caches.
    doc.clear();
    sdoc_.clear();
    sheets_.clear();
    pageStyles_.clear();
    heldShapes_.clear();
}

// emplace keeps the first entry for an identity already in the map, so holding the same shape
// twice stores it once; the stored reference keeps the pointer key valid.
void WorkbookState::holdShape(const Reference<uno::XInterface>& shape) const {
    // The map is keyed by the object's identity, which is its XInterface.
    Reference<uno::XInterface> identity(shape, UNO_QUERY);
    if (identity.is()) heldShapes_.emplace(identity.get(), identity);
}

// loaded_ is set even when the filter differs, the path is empty or the read fails, so later calls
// return nullptr without trying to read again.
const xls::CompoundFile* WorkbookState::loadedFile() const {
    if (!loaded_) {
        loaded_.emplace();
        if (filter == QLatin1String("MS Excel 97") && !path.isEmpty()) {
            loaded_->file = xls::readFile(path);
            // The Workbook stream is taken only from a file that was read.
            if (loaded_->file) loaded_->stream = xls::workbookStream(*loaded_->file);
        }
    }
    return loaded_->file ? &*loaded_->file : nullptr;
}

// Replaces whatever was loaded or read before, even an empty result.
void WorkbookState::keepLoadedFile(xls::CompoundFile file) {
    loaded_.emplace();
    loaded_->file = std::move(file);
    loaded_->stream = xls::workbookStream(*loaded_->file);
}

namespace {

// Lets go of an array, its pages handed back to the system first where this
// was its last holder. Freed alone, a block as large as a big book's stream
// stays the process's where the allocator keeps it: in the heap until the
// heap is trimmed, and at the top of the heap of the thread that read it (a
// book read ahead of its opening) even then.
void letGo(QByteArray& bytes) {
    // Pages are given back only when this array alone holds the data; pages of a shared buffer are
    // still in use elsewhere.
    if (bytes.isDetached()) {
        const auto page = quintptr(sysconf(_SC_PAGESIZE));
        const auto start = quintptr(bytes.constData());
        // Only whole pages inside the block are advised. With 4096-byte pages, start 0x1010 and
        // size 0x3000: from = 0x2000, to = 0x4010 rounded down = 0x4000, so one 0x2000-byte run;
        // the partial pages at either end may hold other allocations.
        const quintptr from = (start + page - 1) & ~(page - 1),
                       to = (start + quintptr(bytes.size())) & ~(page - 1);
        if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
    }
    // Dropping the last reference frees the block itself.
    bytes = QByteArray();
}

}  // namespace

void WorkbookState::compactLoadedStream() {
    // Nothing to compact without a loaded file or with an empty stream.
    if (!loadedFile() || loaded_->stream.isEmpty()) return;
    QByteArray compact = xls::compactStream(loaded_->stream);
    // An empty result, or one sharing the stream's own buffer, means there is no smaller copy, and
    // the stream is kept.
    if (compact.isEmpty() || compact.constData() == loaded_->stream.constData()) return;
    // After the swap, loaded_->stream holds the compact stream and `compact` holds the full one.
    loaded_->stream.swap(compact);
    // The file's own copy of the Workbook stream is dropped, so the full stream has no holder left
    // but `compact`.
    loaded_->file->setStream(QStringLiteral("Workbook"), QByteArray());
    // `compact` holds the whole stream now, and is its last holder.
    letGo(compact);
}

const QByteArray& WorkbookState::loadedStream() const {
    // Called for its side effect: it makes sure loaded_ exists, so the dereference is valid; a
    // book with no file gives an empty stream.
    loadedFile();
    return loaded_->stream;
}

Reference<sheet::XSpreadsheetDocument> WorkbookState::sdoc() const {
    if (!doc.is()) throw LayerError{QStringLiteral("ブックは閉じられています。")};
    // The query is made once and cached; a document without the spreadsheet interface throws here.
    if (!sdoc_.is()) sdoc_.set(doc, UNO_QUERY_THROW);
    return sdoc_;
}

Reference<sheet::XSpreadsheets> WorkbookState::sheets() const {
    // Going through sdoc() first makes a closed book throw before any cached value is used.
    const auto document = sdoc();
    if (!sheets_.is()) sheets_ = document->getSheets();
    return sheets_;
}

Reference<container::XNameContainer> WorkbookState::pageStyles() const {
    if (!doc.is()) throw LayerError{QStringLiteral("ブックは閉じられています。")};
    if (!pageStyles_.is()) {
        const auto families =
            Reference<style::XStyleFamiliesSupplier>(doc, UNO_QUERY_THROW)->getStyleFamilies();
        // The page-style family is fetched once; a document without style families throws.
        pageStyles_.set(families->getByName(A("PageStyles")), UNO_QUERY_THROW);
    }
    return pageStyles_;
}

Reference<sheet::XSpreadsheet> WorkbookState::sheet(const QString& name) const {
    // One call: a name the book does not have is told by the engine's answer.
    uno::Any found;
    try {
        found = sheets()->getByName(ou(name));
    } catch (const container::NoSuchElementException&) {
        // The error text ends with the name that was asked for.
        throw LayerError{QStringLiteral("シートがありません。") + name};
    }
    return Reference<sheet::XSpreadsheet>(found, UNO_QUERY_THROW);
}

int WorkbookState::sheetIndex(const QString& name) const {
    // The index is the position in the engine's name order; the comparison is case-sensitive,
    // unlike findSheet.
    const auto names = sheets()->getElementNames();
    for (sal_Int32 i = 0; i < names.getLength(); ++i)
        if (qs(names[i]) == name) return i;
    throw LayerError{QStringLiteral("シートがありません。") + name};
}

Reference<table::XCellRange> WorkbookState::range(const QString& sheetName, const QString& rangeText) const {
    // A missing sheet throws LayerError before the range text is parsed.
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
    // A 32-character name fails here; "'abc" or "abc'" fail at the end, while "a'b" passes.
    if (name.isEmpty() || name.size() > 31) return false;
    for (QChar c : name)
        if (QStringLiteral("[]:*?/\\").contains(c)) return false;
    return !name.startsWith(QLatin1Char('\'')) && !name.endsWith(QLatin1Char('\''));
}

}  // namespace

// ---- workbook ----

Workbook::Workbook(Session& session, std::unique_ptr<WorkbookState> state)
    : session_(session), d_(std::move(state)) {}

// Safe after an explicit close, since closeDoc returns at once on a cleared doc.
Workbook::~Workbook() { close(); }

void Workbook::close() {
    // A book with charts holds many objects of the engine; letting them all go
    // at once sends as many releases, which the engine works through beside
    // our next calls. The session lets them go when that cannot delay anything.
    SessionState& session = session_.state();
    // Without a desktop there is no session list, and the references are released here as closeDoc
    // clears them.
    d_->closeDoc(session.desktop.is() ? &session.closedBooksParts : nullptr);
}

QString Workbook::filterName() const { return d_->filter; }

bool cellsReadOnly(const Reference<lang::XComponent>& doc) {
    // A writable book is never read-only for cells. A read-only one counts as changeable when the
    // engine allows its read-only state to be changed.
    if (!Reference<frame::XStorable>(doc, UNO_QUERY_THROW)->isReadonly()) return false;
    bool changeable = false;
    propsOf(doc)->getPropertyValue(A("IsChangeReadOnlyEnabled")) >>= changeable;
    return !changeable;
}

std::optional<bool> Workbook::isReadOnly() const {
    return guardedValue<bool>(session_, [&] { return cellsReadOnly(d_->doc); });
}

QStringList Workbook::sheetNames() const {
    // A failed call gives an empty list, so sheetCount, hasSheet and findSheet read a failure as
    // "no sheets".
    return guardedValue<QStringList>(session_,
                                     [&] {
                                         QStringList out;
                                         const auto names = d_->sheets()->getElementNames();
                                         for (const auto& n : names)
                                             out << qs(n);
                                         return out;
                                     })
        .value_or(QStringList());
}

// sheetCount, hasSheet and findSheet each fetch the names from the engine again.
int Workbook::sheetCount() const { return static_cast<int>(sheetNames().size()); }

// Exact case, unlike findSheet.
bool Workbook::hasSheet(const QString& name) const { return sheetNames().contains(name); }

QString Workbook::findSheet(const QString& name) const {
    for (const QString& n : sheetNames())
        if (n.compare(name, Qt::CaseInsensitive) == 0) return n;
    return {};
}

Status Workbook::addSheet(const QString& name, int position) {
    return guarded(session_, QStringLiteral("シートを追加できません。"), [&] {
        if (!validSheetName(name)) throw LayerError{QStringLiteral("シート名が正しくありません。") + name};
        // The duplicate check ignores case: with "Sheet1" present, "sheet1" is refused.
        if (!findSheet(name).isEmpty())
            throw LayerError{QStringLiteral("同じ名前のシートがあります。") + name};
        // position is narrowed to 16 bits with no check here.
        d_->sheets()->insertNewByName(ou(name), static_cast<sal_Int16>(position));
        d_->noteAdded(name);
    });
}

Status Workbook::renameSheet(const QString& oldName, const QString& newName) {
    return guarded(session_, QStringLiteral("シート名を変更できません。"), [&] {
        if (!validSheetName(newName))
            throw LayerError{QStringLiteral("シート名が正しくありません。") + newName};
        const QString clash = findSheet(newName);
        // A clash with the sheet itself is allowed, so "data" can become "Data": findSheet("Data")
        // returns "data", which equals oldName.
        if (!clash.isEmpty() && clash != oldName)
            throw LayerError{QStringLiteral("同じ名前のシートがあります。") + newName};
        Reference<container::XNamed> named(d_->sheet(oldName), UNO_QUERY_THROW);
        named->setName(ou(newName));
        // The engine ignores a name it does not like without a word.
        if (qs(named->getName()) != newName)
            throw LayerError{QStringLiteral("シート名を変更できません。") + newName};
        d_->noteRenamed(oldName, newName);
        // The kept view and gathered results move to the new key; extract leaves nothing under the
        // old one.
        if (const auto view = d_->views.extract(oldName)) d_->views[newName] = view.mapped();
        if (auto results = d_->gatheredResults.extract(oldName))
            d_->gatheredResults[newName] = std::move(results.mapped());
    });
}

Status Workbook::deleteSheet(const QString& name) {
    return guarded(session_, QStringLiteral("シートを削除できません。"), [&] {
        // Called only for its throw, so a missing name is reported before the count check.
        d_->sheet(name);
        // The book must keep one sheet; deleting it is refused.
        if (sheetCount() <= 1) throw LayerError{QStringLiteral("最後のシートは削除できません。")};
        d_->sheets()->removeByName(ou(name));
        // The bookkeeping is updated only after the engine removed the sheet; a throw from
        // removeByName leaves it unchanged.
        d_->noteRemoved(name);
        d_->gatheredResults.erase(name);
        d_->views.erase(name);
    });
}

Status Workbook::activateSheet(const QString& name) {
    return guarded(session_, QStringLiteral("シートを選択できません。"), [&] {
        auto s = d_->sheet(name);
        Reference<frame::XModel> model(d_->doc, UNO_QUERY_THROW);
        Reference<sheet::XSpreadsheetView> view(model->getCurrentController(), UNO_QUERY);
        // UNO_QUERY gives an empty reference when the controller is not a spreadsheet view, and
        // this error replaces a null call.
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
        // The sheet is made active first, so the selection lands on the sheet that was asked for.
        view->setActiveSheet(s);
        sel->select(Any(d_->range(sheetName, cell)));
        // The view chosen here is the one saved, not the one of the sheet's file.
        if (const auto kept = d_->views.find(sheetName); kept != d_->views.end()) kept->second.stored = false;
    });
}

std::optional<RangePos> Workbook::usedRange(const QString& sheetName) const {
    return guardedValue<RangePos>(session_, [&] {
        auto s = d_->sheet(sheetName);
        Reference<sheet::XSheetCellCursor> cur = s->createCursor();
        Reference<sheet::XUsedAreaCursor> used(cur, UNO_QUERY_THROW);
        // false collapses the cursor onto the start of the used area; the next call with true
        // extends it to the end while keeping that start.
        used->gotoStartOfUsedArea(false);
        used->gotoEndOfUsedArea(true);
        const auto a = addressOf(Reference<table::XCellRange>(cur, UNO_QUERY_THROW));
        // RangePos takes rows before columns, all 0-based, as the engine address gives them.
        return RangePos{a.StartRow, a.StartColumn, a.EndRow, a.EndColumn};
    });
}

}  // namespace kx::office
