#pragma once
// One open book of the engine. Sheets and charts are addressed by name and
// cells by 0-based positions or A1 range texts; every call reports failure as
// a value. The book is closed without saving when the object goes.

#include "platform/office/PageSettings.h"
#include "platform/office/Types.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kx::office {

struct WorkbookState;
class Session;

// A block of values already in the form the engine receives, which may be
// made on any thread ahead of its write: a large block then costs the write
// only its sending. The block is used up; rows of unequal length are refused
// by the write.
class EngineRows {
public:
    explicit EngineRows(Block&& block);
    ~EngineRows();
    EngineRows(EngineRows&&) noexcept;
    EngineRows& operator=(EngineRows&&) noexcept;
    int rowCount() const;

private:
    friend class Workbook;
    struct Data;
    std::unique_ptr<Data> d_;
};

class Workbook {
public:
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // The import filter the engine recognised the file by.
    QString filterName() const;
    // Whether the book's cells cannot be changed: opened read-only, but for
    // a book the engine opened so only because its file recommends it.
    // Nothing when the engine does not answer (it has ended).
    std::optional<bool> isReadOnly() const;

    // The most sheets the engine keeps in one book.
    static constexpr int kMaxSheets = 10000;

    // Sheets, in the book's order.
    QStringList sheetNames() const;
    int sheetCount() const;
    bool hasSheet(const QString& name) const;
    // The exact name of a sheet found regardless of letter case, or empty.
    QString findSheet(const QString& name) const;
    Status addSheet(const QString& name, int position);
    // Copies a sheet of this book to newName at position; charts of the
    // copy plot the copy.
    Status copySheet(const QString& source, const QString& newName, int position);
    // Brings a sheet of another book in at position, with its page setup.
    // The name it got (the engine adds "_2" on a clash) goes to *newName.
    Status importSheet(Workbook& from, const QString& source, int position, QString* newName = nullptr);
    // The same for a sheet gathered from a user's book, which keeps besides
    // its visibility, its calendar dates in a book of the other date system,
    // and the names and stored results of formulas that refer to the rest of
    // its own book (such references now name the source file).
    Status gatherSheet(Workbook& from, const QString& source, int position, QString* newName = nullptr);
    // Once the sheets of a book are gathered (copies: each source sheet's
    // name in this book), their formulas that use a name of another of these
    // sheets through it (Sheet1.LocalRange) name the copy of that sheet
    // again. The copies that cannot (the sheet they name is not among them)
    // come back with the reason, to be taken out.
    std::vector<std::pair<QString, QString>> followSheetNames(Workbook& from,
                                                              const std::map<QString, QString>& copies);
    // Some names of an .xls are read wrongly by the engine (those using names
    // of sheets through their sheets, or later names of the book through the
    // book itself): why the sheet cannot be kept for a name it uses so (empty
    // when it uses none), and the names of `from` so read taken out of this
    // book where they came from it.
    QString lostNameUse(const QString& sheet) const;
    void dropLostNames(Workbook& from);
    // Takes out the names of the sheet's own scope; what the sheet prints
    // (its print area and titles) stays set on the sheet.
    Status dropSheetNames(const QString& sheet);
    // Before the sheets `leaving` are taken out of the book, which turns
    // every reference to them into #REF!: the other sheets whose formulas use
    // one of them (by a reference, by one of its own names, or through a name
    // that refers to it) and those that use such a sheet in turn, each with
    // why it cannot be kept, to be taken out with them. The names that would
    // refer to a sheet taken out are dropped now: they would name nothing.
    std::vector<std::pair<QString, QString>> sheetsUsing(const QStringList& leaving);
    // The gathered sheets (into *sheets) that a save would store with other
    // results than their formulas that name the rest of their book showed as
    // they came in. Such results are worked out again from the engine's copy
    // of that book's data, which may hold a cell otherwise: a text cell that
    // a formula looked up within a range first comes back as a number's (a
    // formula repeating it is stored as 0), and a range over merged cells may
    // count cells the book leaves empty. Found by saving a copy aside.
    Status gatheredResultsChanged(QStringList* sheets);
    // Whether the gathered sheet's dates were moved as it came in, its book
    // counting its days from another year than this one.
    bool datesMovedIn(const QString& sheet) const;
    // Renames after checking the name; the engine ignores names it refuses,
    // so the name is read back.
    Status renameSheet(const QString& oldName, const QString& newName);
    Status deleteSheet(const QString& name);
    Status activateSheet(const QString& name);
    Status selectCell(const QString& sheet, const QString& cell);
    // The used area of a sheet (an empty sheet gives A1:A1).
    std::optional<RangePos> usedRange(const QString& sheet) const;

    // One call writes the whole block from the top-left cell; rows must all
    // have the same length.
    Status setValues(const QString& sheet, CellPos topLeft, const Block& block);
    // Several blocks of one sheet, each in one call, in the given order;
    // stops at the first block that fails.
    Status setValues(const QString& sheet, const std::vector<BlockAt>& blocks);
    Status setValues(const QString& sheet, const QString& topLeftCell, const Block& block);
    Status setValues(const QString& sheet, CellPos topLeft, const EngineRows& rows);
    std::optional<Block> values(const QString& sheet, const QString& range) const;
    std::optional<Block> values(const QString& sheet, RangePos range) const;
    // The text a cell shows (formatted as displayed).
    QString displayText(const QString& sheet, const QString& cell) const;
    // The texts the cells of a range show, row by row.
    std::optional<std::vector<QStringList>> displayTexts(const QString& sheet, RangePos range) const;

    Status setNumberFormat(const QString& sheet, const QString& range, const QString& format);
    QString numberFormat(const QString& sheet, const QString& cell) const;
    // Many ranges at once, all ranges of one format in one step; nothing is
    // formatted when a range or a format is wrong.
    Status setNumberFormats(const QString& sheet, const std::vector<RangeFormat>& formats);
    Status setFillColorIndex(const QString& sheet, const QString& range, int colorIndex);
    Status setFillRgb(const QString& sheet, const QString& range, quint32 rgb);
    // Many ranges at once, all of one colour in one step; nothing is filled
    // when a range is wrong.
    Status setFills(const QString& sheet, const std::vector<RangeFill>& fills);
    // Fill colour 0xRRGGBB, or nothing for no fill.
    std::optional<quint32> fillRgb(const QString& sheet, const QString& cell) const;
    // Thin lines round and between all cells of each range; nothing is
    // drawn when a range is wrong.
    Status setGridLines(const QString& sheet, const QStringList& ranges);
    // The edges of a cell that carry a line.
    struct CellEdges {
        bool top = false, bottom = false, left = false, right = false;
        bool operator==(const CellEdges&) const = default;
    };
    CellEdges cellEdges(const QString& sheet, const QString& cell) const;
    Status setFontSize(const QString& sheet, const QString& range, double points);
    Status setBold(const QString& sheet, const QString& range, bool bold);
    // The cells' characters in the font of the book's default cell style:
    // a font name of their own (any script) goes; size and weight stay.
    Status useBookFont(const QString& sheet, const QString& range);
    std::optional<bool> isBold(const QString& sheet, const QString& cell) const;
    Status autofitColumns(const QString& sheet);
    // Widths in 1/100 mm of the columns from firstColumn (0-based) on, one
    // engine call per column; nothing is set when a width (1 to
    // kMaxColumnWidth) or the run of columns is wrong.
    Status setColumnWidths(const QString& sheet, int firstColumn, const std::vector<int>& widths);
    std::optional<int> columnWidth(const QString& sheet, int column) const;
    // Where a cell or a range lies on its sheet.
    std::optional<SheetArea> rangeArea(const QString& sheet, const QString& range) const;
    // A link inside the book: the cell shows text and jumps to targetSheet!targetCell.
    Status addSheetLink(const QString& sheet, const QString& cell, const QString& targetSheet,
                        const QString& targetCell, const QString& text);
    // The link targets of the text fields in a cell ("#Sheet.B1" form).
    QStringList links(const QString& sheet, const QString& cell) const;

    // Charts embedded in a sheet, found by name.
    QStringList chartNames(const QString& sheet) const;
    Status addChart(const QString& sheet, const QString& name, const QString& dataRange, int x, int y,
                    int width, int height);
    // Where each chart of a sheet stands, in the sheet's order of charts.
    std::vector<ChartArea> chartAreas(const QString& sheet) const;
    Status renameChart(const QString& sheet, const QString& oldName, const QString& newName);
    // Every setting of ChartSettings for one chart at once: the chart is
    // found once and drawn again once at the end. Stops at the first setting
    // that fails.
    Status setChart(const QString& sheet, const QString& chart, const ChartSettings& settings);
    // Several charts of one sheet, in the given order; stops at the first
    // chart that fails.
    Status setCharts(const QString& sheet, const std::vector<ChartSetup>& setups);
    Status setChartType(const QString& sheet, const QString& chart, int typeCode);
    std::optional<int> chartType(const QString& sheet, const QString& chart) const;
    std::optional<ChartTexts> chartTexts(const QString& sheet, const QString& chart) const;
    Status setValueAxisScale(const QString& sheet, const QString& chart, double minimum, double maximum);
    Status setPointFillRgb(const QString& sheet, const QString& chart, int series, int point, quint32 rgb);
    Status setPointFillColorIndex(const QString& sheet, const QString& chart, int series, int point,
                                  int colorIndex);
    std::optional<quint32> pointFillRgb(const QString& sheet, const QString& chart, int series,
                                        int point) const;
    Status setSeriesAxisReversed(const QString& sheet, const QString& chart, bool reversed);

    Status setPageSetup(const QString& sheet, const PageSetup& setup);
    std::optional<PageSetup> pageSetup(const QString& sheet) const;
    // The sheet's manual page breaks become exactly these; the engine breaks
    // the pages by itself wherever a part between them is larger than a page.
    // A break off the sheet refuses the call, and the sheet keeps its breaks.
    Status setPageBreaks(const QString& sheet, const PageBreaks& breaks);
    // The manual breaks, or, withAutomatic, every row and column where a page
    // of the sheet begins as the engine pages it now.
    std::optional<PageBreaks> pageBreaks(const QString& sheet, bool withAutomatic = false) const;
    // Sets parts of a sheet's header and footer from workbook codes; every
    // other page-setup property stays as it is. The codes go to the page
    // style the sheet uses, and so to any sheet that shares it.
    Status setHeaderFooterCodes(const QString& sheet, const HeaderFooterCodes& codes);
    // All six parts as codes; a header or footer that is off reads as empty.
    std::optional<HeaderFooterCodes> headerFooterCodes(const QString& sheet) const;
    // The page setup in the workbook's own terms: what is set is applied,
    // the plain properties in one engine call; a value the engine refuses
    // keeps the sheet's own. The sheet gets a page style of its own first.
    Status setPageSettings(const QString& sheet, const PageSettings& settings);
    // The same for several sheets of the book in turn, with what they share
    // read and made once. gate, when given, is asked before each sheet (and
    // told whether it is visible): it may skip the sheet or stop there. A
    // sheet that fails leaves the others to go on; the last failure is returned
    // and every sheet that failed goes to *failed, when given.
    enum class SheetStep { Apply, Skip, Stop };
    using SheetGate = std::function<SheetStep(const QString& sheet, bool visible)>;
    Status setPageSettings(const QStringList& sheets, const PageSettings& settings, const SheetGate& gate,
                           QStringList* failed = nullptr);
    // Everything the sheet's page style holds; a paper of no known code and
    // the header (footer) margin of a sheet without a header (footer) are unset.
    std::optional<PageSettings> pageSettings(const QString& sheet) const;
    std::optional<bool> isSheetVisible(const QString& sheet) const;
    Status setSheetVisible(const QString& sheet, bool visible);
    // Adds a module of macro code to the book's macro project of the
    // workbook program's form (the project made when the book has none),
    // which a save as .xls writes back as that program's macro storage.
    Status addMacroModule(const QString& project, const QString& module, const QString& code);
    // Whether a print of the whole book puts anything on paper, as the
    // engine tells it: a shown sheet with content, lines round cells or
    // notes it prints (within its print ranges where it has any), or with a
    // drawing or chart. The engine would print a book without any as one
    // blank page, without the header or footer asked for.
    std::optional<bool> printsAnything() const;
    // Prints the given sheets (every printable one when empty), one collated
    // copy, to the named queue of the print system (its default one when
    // empty), or as a PDF into toFile, which is written whole or not at all.
    Status print(const QStringList& sheets, const QString& printer, const QString& toFile = QString());

    // Saves under path; a sheet beyond the limits of the 97-2003 format is
    // refused before an .xls is written. The file is written whole or not at
    // all. A password, when given, is needed to open the file again.
    Status saveAs(const QString& path, SaveFormat format, const QString& password = QString());
    Status save();
    // Why the book cannot be saved in the format it was loaded from (the
    // formats before the 97-2003 workbook, say, or an .xls with names the
    // engine cannot keep), without the path; empty when it can.
    QString ownFormatRefusal() const;
    // Writes one sheet as CSV in CP932 with CR LF record ends.
    Status saveSheetAsCsv(const QString& sheet, const QString& path);

    // While many changes go in: the book's drawing objects and charts are
    // brought up to date once, when releaseUpdates ends the hold, instead of
    // after every change, and no undo steps are kept (the engine copies every
    // cell a write replaces into one). Holds do not nest.
    Status holdUpdates();
    Status releaseUpdates();

    void close();

private:
    friend class Session;
    Workbook(Session& session, std::unique_ptr<WorkbookState> state);
    Session& session_;
    std::unique_ptr<WorkbookState> d_;
};

// A save refused for want of room on the disk of the folder: "ブックを保存できません。",
// the reason and the folder. A save takes io::roomToSave of the book's size.
QString noRoomToSave(const QString& folder);

// The widest column the engine makes when it fits one, in 1/100 mm. Wider
// widths are not kept as given: the engine wraps them round.
constexpr int kMaxColumnWidth = 57997;

// The default-palette RGB of an Excel colour index, or nothing for an unknown index.
std::optional<quint32> paletteRgb(int colorIndex);

}  // namespace kx::office
