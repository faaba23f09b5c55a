// Saving a book: the formulas' stored results as the office last worked them
// out, the whole-or-nothing save through a folder of our own beside the
// target, and one sheet as a CSV file.
#include "platform/office/Workbook.h"

#include "platform/codec/Cp932.h"
#include "platform/io/WholeFile.h"
#include "platform/office/SessionState.h"
#include "platform/office/SheetProtection.h"
#include "platform/office/SheetViews.h"
#include "platform/office/WorkbookState.h"
#include "platform/xls/CompoundFile.h"
#include "platform/xls/LinkedValues.h"
#include "platform/xls/Names.h"
#include "platform/xls/SheetRecords.h"
#include "platform/xls/StoredResults.h"
#include "platform/xls/Views.h"
#include "platform/xls/WorkbookStream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <com/sun/star/beans/XPropertyState.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/document/XActionLockable.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/FormulaResult.hpp>
#include <com/sun/star/sheet/XCellFormatRangesSupplier.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangeFormula.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <com/sun/star/util/XNumberFormatTypes.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace kx::office {

using namespace uno_util;
using namespace css;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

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

// Cells of a sheet, by (row, column), in that order: a list, as a book may
// have a formula on every row.
using Cells = std::vector<std::pair<int, int>>;

bool has(const Cells& cells, int row, int col) {
    return std::binary_search(cells.begin(), cells.end(), std::make_pair(row, col));
}

// The cells of the ranges but those of `taken`, as ranges: the runs of each
// row, a run joined with the same run of the row above.
std::vector<table::CellRangeAddress> cellsLeft(const Sequence<table::CellRangeAddress>& ranges,
                                               const Cells& taken) {
    std::vector<table::CellRangeAddress> out;
    for (const table::CellRangeAddress& a : ranges) {
        // The runs of the row above by their first and last column, and where they are in out.
        std::map<std::pair<sal_Int32, sal_Int32>, std::size_t> above, now;
        for (sal_Int32 r = a.StartRow; r <= a.EndRow; ++r) {
            now.clear();
            for (sal_Int32 c = a.StartColumn; c <= a.EndColumn; ++c) {
                if (has(taken, r, c)) continue;
                sal_Int32 last = c;
                while (last < a.EndColumn && !has(taken, r, last + 1))
                    ++last;
                const auto run = above.find({c, last});
                if (run != above.end()) {
                    out[run->second].EndRow = r;
                    now.emplace(run->first, run->second);
                } else {
                    out.push_back(table::CellRangeAddress(a.Sheet, c, r, last, r));
                    now.emplace(std::make_pair(c, last), out.size() - 1);
                }
                c = last;
            }
            std::swap(above, now);
        }
    }
    return out;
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
// read-only (whose cells cannot be entered) are left as they are, and so are
// the cells of `fromFile` (by sheet name), whose results the save puts back
// from a file; a sheet left with nothing to enter is not opened. Given
// `locked`, a sheet protected with a password is left as it is too, and its
// name goes there, instead of the refusal.
void enterTextFormulasAgain(const Reference<lang::XComponent>& doc, const QString& path,
                            const std::map<QString, Cells>& fromFile, std::set<QString>* locked) {
    if (cellsReadOnly(doc)) return;
    const auto formats = Reference<util::XNumberFormatsSupplier>(doc, UNO_QUERY_THROW)->getNumberFormats();
    const sal_Int32 general =
        Reference<util::XNumberFormatTypes>(formats, UNO_QUERY_THROW)->getStandardIndex(lang::Locale());
    std::map<sal_Int32, bool> generalKeys;
    Reference<container::XIndexAccess> sheets(
        Reference<sheet::XSpreadsheetDocument>(doc, UNO_QUERY_THROW)->getSheets(), UNO_QUERY_THROW);
    for (sal_Int32 i = 0; i < sheets->getCount(); ++i) {
        Reference<sheet::XSpreadsheet> sheet(sheets->getByIndex(i), UNO_QUERY_THROW);
        const QString name = qs(Reference<container::XNamed>(sheet, UNO_QUERY_THROW)->getName());
        const auto taken = fromFile.find(name);
        const Reference<sheet::XCellRangesQuery> query(sheet, UNO_QUERY_THROW);
        // Asking which results are texts has the engine work out the kind of
        // every formula's result, which takes long on a big sheet: a sheet
        // whose file gives back every formula's result is not asked.
        if (taken != fromFile.end() &&
            cellsLeft(query->queryContentCells(sheet::CellFlags::FORMULA)->getRangeAddresses(), taken->second)
                .empty())
            continue;
        const auto found = query->queryFormulaCells(sheet::FormulaResult::STRING)->getRangeAddresses();
        if (found.getLength() == 0) continue;
        const std::vector<table::CellRangeAddress> entered =
            taken == fromFile.end() ? std::vector<table::CellRangeAddress>(found.begin(), found.end())
                                    : cellsLeft(found, taken->second);
        if (entered.empty()) continue;
        SheetProtectionLift lift(sheet);
        if (!lift.isOpen()) {
            if (!locked) throw LayerError{protectedResultsRefusal(name) + path};
            locked->insert(name);
            continue;
        }
        for (const table::CellRangeAddress& a : entered) {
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

// The sheets gathered from an .xls, each with its file's workbook stream
// (read once a file) and its name there: all of them (`records`), those
// whose results a save takes from their file (`results`), and those whose
// dates were moved, which keep the engine's results (`datesMoved`); and each
// file's stream by its path (`files`).
struct GatheredSources {
    xls::SheetSources results, records, datesMoved;
    std::map<QString, QByteArray> files;
};

GatheredSources gatheredSources(const WorkbookState& d) {
    GatheredSources out;
    std::map<QString, QByteArray> files;
    for (const auto& [sheet, origin] : d.gatheredFrom) {
        const auto file = files.try_emplace(origin.path);
        if (file.second) file.first->second = xls::workbookStream(origin.path);
        if (file.first->second.isEmpty()) continue;
        out.files[origin.path] = file.first->second;
        out.records[sheet] = {file.first->second, origin.sheet};
        if (origin.results) out.results[sheet] = out.records[sheet];
        if (d.datesMoved.count(sheet)) out.datesMoved[sheet] = out.records[sheet];
    }
    return out;
}

// The cells of each sheet whose results a save puts back from the file of
// `results` (by sheet name): the engine need not write their text results
// itself. This alone decides which text results are left to the file.
std::map<QString, Cells> resultsFromFiles(const xls::SheetSources& results) {
    std::map<QString, Cells> out;
    // Each stream read once, for all of its sheets.
    std::map<const char*, std::map<QString, Cells>> streams;
    for (const auto& [sheet, source] : results) {
        auto read = streams.find(source.stream.constData());
        if (read == streams.end())
            read = streams.emplace(source.stream.constData(), xls::resultsPutBack(source.stream)).first;
        if (const auto cells = read->second.find(source.sheet); cells != read->second.end())
            out[sheet] = cells->second;  // a stream's sheet may be gathered more than once
    }
    return out;
}

// Enters the text results of the book's formulas again (as above), but for
// the cells whose results the save takes from their file, and for a sheet
// protected with a password whose results the save takes from its file: it
// is left as it is, and named in the set returned. Any other such sheet
// refuses the save.
std::set<QString> textResultsEntered(const Reference<lang::XComponent>& doc, const QString& path,
                                     const xls::SheetSources& results) {
    std::set<QString> locked;
    enterTextFormulasAgain(doc, path, resultsFromFiles(results), &locked);
    for (const QString& sheet : locked)
        if (!results.count(sheet)) throw LayerError{protectedResultsRefusal(sheet) + path};
    return locked;
}

// The formats the layer writes a book back in.
bool writableFilter(const QString& filter) {
    return filter == QLatin1String("MS Excel 97") || filter == QLatin1String("Calc MS Excel 2007 XML") ||
           filter == QLatin1String("calc8");
}

}  // namespace

QString Workbook::ownFormatRefusal() const {
    const QString filter = filterFor(SaveFormat::Own, d_->filter);
    // The engine read these names wrongly; written back so, they and the
    // cells using them would change.
    if (!d_->namesLost.empty())
        return QStringLiteral("名前「%1」は%2ため、このブックには保存できません。")
            .arg(d_->namesLost.front().name, lostNameReason(d_->namesLost.front()));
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
    if (!dir.isValid()) {
        const QString why = ui::reasons::ofQtFileError(dir.errorString());
        // A full disk is told with the folder, as a save that fills it is.
        throw LayerError{
            ui::reasons::withReason(what, why) +
            (why == ui::reasons::text(ui::reasons::Common::DiskFull) ? target.absolutePath() : QString())};
    }
    return dir;
}

namespace {

// Throws the refusal of a save for want of room when the target's disk has
// less free than a save of the book takes (the book is the larger of the
// target and what was written of it in the save folder).
void throwWhenNoRoom(const QFileInfo& target, const io::OwnFolder& work) {
    qint64 size = target.exists() ? target.size() : 0, written = 0;
    for (const QFileInfo& f : QDir(work.path()).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        written += f.size();
    const auto free = io::freeBytes(target.absolutePath());
    if (free && *free < io::roomToSave(std::max(size, written)))
        throw LayerError{noRoomToSave(target.absolutePath())};
}

}  // namespace

QString noRoomToSave(const QString& folder) {
    return ui::reasons::withReason(QStringLiteral("ブックを保存できません。"),
                                   ui::reasons::text(ui::reasons::Common::DiskFull)) +
           folder;
}

QString savedName(const QFileInfo& target) {
    const QString suffix = target.suffix();
    if (suffix.isEmpty() || QFile::encodeName(suffix).size() > 16) return QStringLiteral("book");
    return QStringLiteral("book.") + suffix;
}

Status Workbook::saveAs(const QString& path, SaveFormat format, const QString& password) {
    return guarded(session_, QStringLiteral("ブックを保存できません。"), [&] {
        const QString filter = filterFor(format, d_->filter);
        if (!writableFilter(filter) || (format == SaveFormat::Own && !d_->namesLost.empty()))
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
        try {
            // A book saved as the .xls it was loaded from (not encrypted) gets back
            // what the engine does not keep of its file: the workbook program's
            // own names, and for each of the sheets it came with its very hidden
            // state, its draft and black-and-white printing and print quality and,
            // with none of these sheets changed, the results the file stores for
            // their formulas and the truth values and errors typed into their
            // cells. A sheet gathered from an .xls gets the same from its file.
            const bool asXls = filter == QLatin1String("MS Excel 97") && password.isEmpty();
            // What the save reads of the file the book was loaded from (below)
            // is a small part of it: the rest is let go before the engine
            // writes the file that is read back.
            if (filter == QLatin1String("MS Excel 97") && d_->filter == filter &&
                (password.isEmpty() || !d_->macrosAdded))
                d_->compactLoadedStream();
            const QByteArray loaded = asXls && d_->filter == filter ? d_->loadedStream() : QByteArray();
            auto [results, records, datesMoved, files] = asXls ? gatheredSources(*d_) : GatheredSources();
            if (!loaded.isEmpty()) {
                for (const QString& name : sheetNames()) {
                    if (d_->sheetsAdded.count(name)) continue;
                    records[name] = {loaded, name};
                    if (!d_->loadedSheetsChanged) results[name] = {loaded, name};
                }
            }
            workOutLinkedDatesAgain(*d_);
            // The engine keeps an .xlsx's text results itself.
            std::set<QString> locked;
            if (!(filter == QLatin1String("Calc MS Excel 2007 XML") && d_->filter == filter))
                locked = textResultsEntered(d_->doc, path, results);
            if (filter == QLatin1String("MS Excel 97"))
                chooseMacroExport(session_.state().context, d_->macrosAdded);
            Reference<frame::XStorable> st(d_->doc, UNO_QUERY_THROW);
            std::vector<beans::PropertyValue> args{prop("FilterName", Any(ou(filter))),
                                                   prop("Overwrite", Any(true))};
            if (!password.isEmpty()) args.push_back(prop("Password", Any(ou(password))));
            // Only a book loaded from an .xls has views by position: with sheets
            // brought in, the engine writes each sheet the view of the sheet at
            // its place when the book was loaded.
            const bool ownViews =
                filter == QLatin1String("MS Excel 97") && d_->sheetsBroughtIn && !d_->views.empty();
            // The views read from .xls files, which the engine would not write as they are.
            std::map<QString, xls::SheetView> keptViews;
            if (asXls)
                for (const auto& [name, view] : d_->views)
                    if (view.stored) keptViews[name] = view;
            // Then the record pass below gives every sheet its own view, and any
            // other sheet the view of a new one. Only a book saved with a
            // password, whose records no pass reads, is shown its views by
            // the engine's view: shown for the first time, that takes the engine
            // long once a sheet came from another book.
            if (ownViews && !keptViews.empty())
                for (const QString& name : sheetNames())
                    keptViews.try_emplace(name, xls::plainView());
            const bool viewsKept = !keptViews.empty();
            {
                std::optional<ViewsWrittenBack> views;
                if (ownViews && !viewsKept) views.emplace(d_->doc, d_->views);
                st->storeToURL(fileUrl(temp), props(args));
            }
            // The file the engine wrote gets what it left out.
            const xls::CompoundFile* loadedFile =
                filter == QLatin1String("MS Excel 97") && d_->filter == filter && !d_->macrosAdded
                    ? d_->loadedFile()
                    : nullptr;
            if (loadedFile || !records.empty() || !loaded.isEmpty() || ownViews || viewsKept) {
                // Read a sector at a time: the file is held in its streams alone,
                // with room after each for a quarter more, which the stored texts
                // the passes put back take in a book of text formulas without
                // moving the stream to grow it (it then would be held twice).
                QFile written(temp);
                auto file = written.open(QIODevice::ReadOnly)
                                ? xls::CompoundFile::read(written, qsizetype(written.size() / 4))
                                : std::nullopt;
                written.close();
                if (!file) throw LayerError{QStringLiteral("ブックを保存できません。") + path};
                bool changed = loadedFile && keepMacroStorage(*loadedFile, *file);
                // The stream is all that is held of it: the file lets go of the
                // engine's bytes, and each pass makes its stream in the bytes of
                // the one before.
                QByteArray stream = file->stream(QStringLiteral("Workbook"));
                file->setStream(QStringLiteral("Workbook"), QByteArray());
                bool passChanged = false;
                const auto pass = [&](QByteArray made) {
                    changed = changed || passChanged;
                    stream = std::move(made);
                };
                if (!results.empty())
                    pass(xls::streamWithStoredResults(std::move(stream), results, locked, &passChanged));
                if (!datesMoved.empty())
                    pass(xls::streamWithTruthValues(std::move(stream), datesMoved, &passChanged));
                if (!records.empty())
                    pass(xls::streamWithSheetRecordsKept(std::move(stream), records, &passChanged));
                if (!records.empty() || !loaded.isEmpty())
                    pass(xls::streamWithOwnNames(std::move(stream), records, loaded, &passChanged));
                // The values of the files of the sheets gathered, beside the links to them.
                if (!files.empty())
                    pass(xls::streamWithLinkedValues(std::move(stream), files, QFileInfo(temp).absolutePath(),
                                                     d_->linkedDatesMoved, &passChanged));
                // The views went out at the zoom the engine sets for all sheets at once.
                if (ownViews) {
                    std::map<QString, int> zoom;
                    for (const QString& name : sheetNames()) {
                        const auto view = d_->views.find(name);
                        zoom[name] = view == d_->views.end() ? 100 : view->second.zoom;
                    }
                    pass(xls::streamWithZoom(std::move(stream), zoom, &passChanged));
                }
                if (viewsKept) pass(xls::streamWithViews(std::move(stream), keptViews, &passChanged));
                if (stream.isEmpty()) throw LayerError{QStringLiteral("ブックを保存できません。") + path};
                file->setStream(QStringLiteral("Workbook"), stream);
                stream.clear();
                // Written out as it is made, not made whole in memory first.
                QString error;
                if (changed && !io::writeWholeFile(
                                   temp, [&](QIODevice& out) { return file->write(out); }, &error))
                    throw LayerError{
                        ui::reasons::withReason(QStringLiteral("ブックを保存できません。"), error)};
            }
            // The engine writes for its owner alone; a book saved over keeps who
            // may use it, a new one gets what the user's new files get.
            if (!io::takeTargetPermissions(temp, fi.absoluteFilePath()))
                throw LayerError{QStringLiteral("ブックを保存できません。") + path};
            QString error;
            if (!io::replaceWithTemp(temp, fi.absoluteFilePath(), &error))
                throw LayerError{ui::reasons::withReason(QStringLiteral("ブックを保存できません。"), error) +
                                 path};
        } catch (...) {
            // A disk that filled tells the engine's failure in its own words,
            // or ours without the folder: it is told as what it is.
            if (!uno_util::engineGone()) throwWhenNoRoom(fi, work);
            throw;
        }
        // The book is saved: what follows is the engine's own record of it,
        // and an engine that ends now takes nothing from the saved book.
        d_->path = fi.absoluteFilePath();
        d_->filter = filter;
        d_->forgetLoadedFile();
        try {
            Reference<util::XModifiable> mod(d_->doc, UNO_QUERY);
            if (mod.is()) mod->setModified(false);
        } catch (...) {
            if (uno_util::engineGone()) session_.shutdown();
        }
    });
}

Status Workbook::gatheredResultsChanged(QStringList* sheets) {
    sheets->clear();
    if (d_->gatheredResults.empty()) return Status::success();
    return guarded(session_, QStringLiteral("ブックを保存できません。"), [&] {
        // Saved as the book itself will be, into a work folder of our own.
        const io::OwnFolder work = io::OwnFolder::work();
        if (!work.isValid())
            throw LayerError{ui::reasons::withReason(QStringLiteral("ブックを保存できません。"),
                                                     ui::reasons::ofQtFileError(work.errorString()))};
        const QString aside = work.filePath(QStringLiteral("book.xls"));
        workOutLinkedDatesAgain(*d_);
        textResultsEntered(d_->doc, d_->path, gatheredSources(*d_).results);
        Reference<frame::XStorable>(d_->doc, UNO_QUERY_THROW)
            ->storeToURL(fileUrl(aside), props({prop("FilterName", Any(A("MS Excel 97")))}));
        const auto stored = xls::storedResults(aside);
        using Kind = xls::StoredResult::Kind;
        for (const auto& [name, results] : d_->gatheredResults) {
            const auto sheet = stored.find(name);
            const bool same =
                sheet != stored.end() && std::all_of(results.begin(), results.end(), [&](const auto& shown) {
                    const auto cell = sheet->second.find(shown.first);
                    if (cell == sheet->second.end()) return false;
                    const xls::StoredResult& s = cell->second;
                    if (shown.second.text) return s.kind == Kind::Text;
                    return (s.kind == Kind::Number || s.kind == Kind::Truth) &&
                           s.number == shown.second.number;
                });
            if (!same) *sheets << name;
        }
    });
}

bool Workbook::datesMovedIn(const QString& sheet) const { return d_->datesMoved.count(sheet) > 0; }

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
