// Sheet copies between and within books, charts and page setup.
#include "platform/office/Session.h"
#include "platform/office/Workbook.h"
#include "platform/office/WorkbookState.h"

#include <algorithm>
#include <optional>

#include <com/sun/star/awt/Rectangle.hpp>
#include <com/sun/star/beans/XPropertySetInfo.hpp>
#include <com/sun/star/chart/ChartDataCaption.hpp>
#include <com/sun/star/chart/ChartDataRowSource.hpp>
#include <com/sun/star/chart/ChartSolidType.hpp>
#include <com/sun/star/chart/ChartSymbolType.hpp>
#include <com/sun/star/chart/X3DDisplay.hpp>
#include <com/sun/star/chart/XAxisXSupplier.hpp>
#include <com/sun/star/chart/XAxisYSupplier.hpp>
#include <com/sun/star/chart/XAxisZSupplier.hpp>
#include <com/sun/star/chart/XDiagram.hpp>
#include <com/sun/star/chart2/DataPointLabel.hpp>
#include <com/sun/star/chart2/XChartDocument.hpp>
#include <com/sun/star/chart2/XChartTypeContainer.hpp>
#include <com/sun/star/chart2/XCoordinateSystemContainer.hpp>
#include <com/sun/star/chart2/XDataSeriesContainer.hpp>
#include <com/sun/star/chart2/data/XDataSource.hpp>
#include <com/sun/star/chart2/data/XLabeledDataSequence.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/document/XEmbeddedObjectSupplier.hpp>
#include <com/sun/star/document/XEmbeddedScripts.hpp>
#include <com/sun/star/drawing/FillStyle.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/script/vba/XVBACompatibility.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XHeaderFooterContent.hpp>
#include <com/sun/star/sheet/XPrintAreas.hpp>
#include <com/sun/star/sheet/XSpreadsheets2.hpp>
#include <com/sun/star/style/XStyle.hpp>
#include <com/sun/star/table/XTableChart.hpp>
#include <com/sun/star/table/XTableCharts.hpp>
#include <com/sun/star/table/XTableChartsSupplier.hpp>
#include <com/sun/star/text/XText.hpp>

namespace kx::office {

using namespace uno_util;
using namespace css;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

// Queries the sheet for XTableChartsSupplier, throwing if it has none; the collection it returns
// is keyed by the charts' internal object names, which ChartShape keeps as persist, not by their
// visible names.
Reference<table::XTableCharts> chartsOf(const Reference<sheet::XSpreadsheet>& sheet) {
    return Reference<table::XTableChartsSupplier>(sheet, UNO_QUERY_THROW)->getCharts();
}

// If the PageStyle property cannot be read as a string, n stays empty and the result is an empty
// QString rather than an error.
QString pageStyleName(const Reference<sheet::XSpreadsheet>& sheet) {
    rtl::OUString n;
    propsOf(sheet)->getPropertyValue(A("PageStyle")) >>= n;
    return qs(n);
}

}  // namespace

// Returns a page style that only this sheet uses, so page changes do not reach other sheets. Every
// sheet's style name is read and compared, the sheet itself included, so users is normally at
// least 1. Example: three sheets all on "Default" give users 3, and a new style is made from the
// current one; one sheet alone on "Report" gives users 1, and "Report" itself is returned.
Reference<beans::XPropertySet> ownPageStyle(const WorkbookState& d, const QString& sheetName) {
    auto sheet = d.sheet(sheetName);
    auto styles = d.pageStyles();
    const QString current = pageStyleName(sheet);
    int users = 0;
    const auto names = d.sheets()->getElementNames();
    for (const auto& n : names)
        if (pageStyleName(d.sheet(qs(n))) == current) ++users;
    Reference<beans::XPropertySet> now(styles->getByName(ou(current)), UNO_QUERY_THROW);
    // "Default" is never returned as a sheet's own style, even when this sheet is its only user.
    if (users <= 1 && current != QLatin1String("Default")) return now;
    // A style of its own, starting from what the sheet had.
    return givePageStyleOf(d, sheetName, now);
}

namespace {

// Copies repeated title rows and columns from one sheet to another. Each part is copied only when
// the source prints it; a source without titles leaves the target's titles as they were.
void copyPrintTitles(const Reference<sheet::XSpreadsheet>& from, const Reference<sheet::XSpreadsheet>& to) {
    Reference<sheet::XPrintAreas> src(from, UNO_QUERY_THROW), dst(to, UNO_QUERY_THROW);
    if (src->getPrintTitleRows()) {
        auto r = src->getTitleRows();
        // The title range still carries the source sheet's index, which in the target book or at
        // the new position names another sheet, so it is pointed at the target sheet before being
        // set.
        r.Sheet = Reference<sheet::XCellRangeAddressable>(to, UNO_QUERY_THROW)->getRangeAddress().Sheet;
        // Setting the titles turns them on; every call pages the whole sheet again.
        dst->setTitleRows(r);
    }
    // Columns follow the same steps as rows, with the same change of sheet index.
    if (src->getPrintTitleColumns()) {
        auto c = src->getTitleColumns();
        c.Sheet = Reference<sheet::XCellRangeAddressable>(to, UNO_QUERY_THROW)->getRangeAddress().Sheet;
        dst->setTitleColumns(c);
    }
}

}  // namespace

namespace {

// A chart's name is the name of its drawing object, as the workbook formats
// keep it; an unnamed chart goes by the engine's internal object name.
struct ChartShape {
    // The drawing object itself, kept so a rename can set its name directly.
    Reference<container::XNamed> shape;
    // The engine's internal object name; it is the key into the sheet's XTableCharts collection.
    QString persist;
    QString shapeName;  // as read when the sheet's charts were listed
    // Example: with shapeName empty and persist "kxchart1" the chart is called "kxchart1"; once
    // the shape is named "Sales", that name wins.
    QString name() const { return shapeName.isEmpty() ? persist : shapeName; }
};

// Lists a sheet's charts in draw-page order by walking every drawing object and keeping only OLE2
// shapes whose PersistName is one of the sheet's charts. Each call walks the whole page again, so
// callers that need several look-ups take the list once.
std::vector<ChartShape> chartShapes(const WorkbookState& d, const Reference<sheet::XSpreadsheet>& sheet) {
    std::vector<ChartShape> out;
    auto charts = chartsOf(sheet);
    // A sheet's own draw page is still the way to its drawing objects.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Reference<container::XIndexAccess> page(
        Reference<drawing::XDrawPageSupplier>(sheet, UNO_QUERY_THROW)->getDrawPage(), UNO_QUERY_THROW);
#pragma GCC diagnostic pop
    // Every question to the engine is a round trip: a shape is asked only
    // what tells a chart apart and what its name is.
    for (sal_Int32 i = 0, n = page->getCount(); i < n; ++i) {
        // UNO_QUERY rather than UNO_QUERY_THROW: an object without XServiceInfo becomes a null
        // reference and is skipped on the next line.
        Reference<lang::XServiceInfo> shape(page->getByIndex(i), UNO_QUERY);
        // holdShape is called on every object read from the page, including null ones and ones
        // skipped below.
        d.holdShape(shape);
        if (!shape.is() || !shape->supportsService(A("com.sun.star.drawing.OLE2Shape"))) continue;
        rtl::OUString persist;
        propsOf(shape)->getPropertyValue(A("PersistName")) >>= persist;
        // Embedded objects that are not among the sheet's charts are left out.
        if (!charts->hasByName(persist)) continue;
        Reference<container::XNamed> named(shape, UNO_QUERY_THROW);
        // The shape name is read once here; restoreChartNames updates this cached copy by hand
        // when it renames.
        out.push_back({named, qs(persist), qs(named->getName())});
    }
    return out;
}

// The chart document of the chart of that name among a sheet's charts.
Reference<chart::XChartDocument> chartDocument(const std::vector<ChartShape>& shapes,
                                               const Reference<table::XTableCharts>& charts,
                                               const QString& name) {
    // The first chart in draw-page order with a matching name is taken, so of two charts sharing a
    // name only the earlier one is reachable. No match throws a LayerError that carries the name
    // asked for.
    const auto found =
        std::find_if(shapes.begin(), shapes.end(), [&](const ChartShape& c) { return c.name() == name; });
    if (found == shapes.end()) throw LayerError{QStringLiteral("グラフがありません。") + name};
    // The chart document is reached through the table chart found by its internal name, not
    // through the drawing shape.
    Reference<document::XEmbeddedObjectSupplier> eo(charts->getByName(ou(found->persist)), UNO_QUERY_THROW);
    return Reference<chart::XChartDocument>(eo->getEmbeddedObject(), UNO_QUERY_THROW);
}

// Returns the first chart whose name() matches, or nullopt; each call lists the sheet's charts
// afresh.
std::optional<ChartShape> findChart(const WorkbookState& d, const Reference<sheet::XSpreadsheet>& sheet,
                                    const QString& name) {
    for (const ChartShape& c : chartShapes(d, sheet))
        if (c.name() == name) return c;
    return std::nullopt;
}

// Renames a chart's drawing object. A missing old name, an empty new name or a new name held by
// another chart throws a LayerError. Renaming a chart to the name it already has passes the checks
// and sets the same name again.
void renameChartShape(const WorkbookState& d, const Reference<sheet::XSpreadsheet>& sheet,
                      const QString& oldName, const QString& newName) {
    const auto chart = findChart(d, sheet, oldName);
    if (!chart) throw LayerError{QStringLiteral("グラフがありません。") + oldName};
    // The second findChart runs only when the name actually changes, so a chart never clashes with
    // itself.
    if (newName.isEmpty() || (newName != oldName && findChart(d, sheet, newName)))
        throw LayerError{QStringLiteral("グラフ名が正しくありません。") + newName};
    chart->shape->setName(ou(newName));
}

// Copies of a sheet may come with their charts unnamed; callers find charts
// by the names they had, so those are put back, in order.
void restoreChartNames(const WorkbookState& fromBook, const Reference<sheet::XSpreadsheet>& from,
                       const WorkbookState& toBook, const Reference<sheet::XSpreadsheet>& to) {
    // Charts are paired by their position on the draw page, so the nth chart of the copy takes the
    // nth chart's name from the source.
    const auto want = chartShapes(fromBook, from);
    // A sheet without charts has no names to give: its copy is not asked.
    if (want.empty()) return;
    auto have = chartShapes(toBook, to);
    // When the counts differ, charts cannot be paired by position and the copy's names are left as
    // they are.
    if (want.size() != have.size()) return;
    for (size_t i = 0; i < have.size(); ++i) {
        // A name is given only when it differs and no chart in the copy already has it. Example:
        // want ["Sales", "Cost"], have ["Obj1", "Cost"]: at i = 0, "Sales" is nowhere in the copy,
        // so Obj1 becomes Sales; at i = 1 the names already match.
        if (have[i].name() != want[i].name() &&
            std::none_of(have.begin(), have.end(),
                         [&](const ChartShape& c) { return c.name() == want[i].name(); })) {
            have[i].shape->setName(ou(want[i].name()));
            // Updates the cached name so the none_of check for later positions sees the name just
            // given.
            have[i].shapeName = want[i].name();
        }
    }
}

}  // namespace

// Copies a sheet within this book under a new name at position 0..sheetCount(), where sheetCount()
// appends at the end. A name already in use, or a position outside that range, throws before the
// engine is asked.
Status Workbook::copySheet(const QString& source, const QString& newName, int position) {
    return guarded(session_, QStringLiteral("シートをコピーできません。"), [&] {
        // The source's index is read before the copy; chart ranges in the copy that still carry
        // this index are moved to the new sheet below.
        const int srcIndex = d_->sheetIndex(source);
        if (!findSheet(newName).isEmpty())
            throw LayerError{QStringLiteral("同じ名前のシートがあります。") + newName};
        if (position < 0 || position > sheetCount())
            throw LayerError{QStringLiteral("シートの位置が正しくありません。")};
        // The engine would leave a stray copy behind on a clash; the name is checked above.
        d_->sheets()->copyByName(ou(source), ou(newName), static_cast<sal_Int16>(position));
        d_->noteAdded(newName);
        // The copy's index is read after insertion, since inserting can shift sheet positions.
        const int newIndex = d_->sheetIndex(newName);
        // A copied chart still plots the original sheet until it is pointed at the copy.
        auto charts = chartsOf(d_->sheet(newName));
        for (const auto& name : charts->getElementNames()) {
            Reference<table::XTableChart> tc(charts->getByName(name), UNO_QUERY_THROW);
            auto ranges = tc->getRanges();
            auto* rs = ranges.getArray();
            // Only ranges on the source sheet are moved; ranges that plot other sheets keep
            // pointing where they did.
            for (sal_Int32 i = 0; i < ranges.getLength(); ++i)
                if (rs[i].Sheet == srcIndex) rs[i].Sheet = static_cast<sal_Int16>(newIndex);
            // The whole range sequence is written back for every chart, changed or not.
            tc->setRanges(ranges);
        }
        // Both sheets are in this book, so the same state serves as source and target.
        restoreChartNames(*d_, d_->sheet(source), *d_, d_->sheet(newName));
    });
}

namespace {

// A book that came with a macro project of the workbook program is loaded in
// that program's compatibility mode, and in that mode the engine's transfer
// of a sheet from another book ends the engine. The mode is off for the
// transfer alone and back as it was afterwards, so the macros' storage is
// saved as it was loaded.
class CompatibilityModeOff {
public:
    // Switches the compatibility mode off only if the document has basic libraries that offer it
    // and it is on. In every other case mode_ is cleared, so the destructor leaves the document
    // alone.
    explicit CompatibilityModeOff(const Reference<lang::XComponent>& doc) {
        Reference<document::XEmbeddedScripts> scripts(doc, UNO_QUERY);
        if (scripts.is()) mode_.set(scripts->getBasicLibraries(), UNO_QUERY);
        if (mode_.is() && mode_->getVBACompatibilityMode())
            mode_->setVBACompatibilityMode(false);
        else
            mode_.clear();
    }
    // Turns the mode back on only when this guard turned it off; exceptions are swallowed so the
    // destructor never throws during unwinding.
    ~CompatibilityModeOff() {
        try {
            if (mode_.is()) mode_->setVBACompatibilityMode(true);
        } catch (const uno::Exception&) {
            // The engine is gone; the caller reports that.
        }
    }
    // Copying is barred: two guards would each switch the mode back on.
    CompatibilityModeOff(const CompatibilityModeOff&) = delete;
    CompatibilityModeOff& operator=(const CompatibilityModeOff&) = delete;

private:
    // Non-null only while this guard owes the document a switch back on.
    Reference<script::vba::XVBACompatibility> mode_;
};

}  // namespace

// Brings a sheet from another open book into this one at position 0..sheetCount(). The engine
// picks the final name, which may differ from source when it clashes; it is read back by index and
// passed out through newName when the caller gave a pointer.
Status Workbook::importSheet(Workbook& from, const QString& source, int position, QString* newName) {
    return guarded(session_, QStringLiteral("シートを取り込めません。"), [&] {
        auto srcSheet = from.d_->sheet(source);
        if (position < 0 || position > sheetCount())
            throw LayerError{QStringLiteral("シートの位置が正しくありません。")};
        Reference<sheet::XSpreadsheets2> sheets(d_->sheets(), UNO_QUERY_THROW);
        sal_Int32 idx = 0;
        {
            // Scoped so the mode comes back as soon as the transfer ends, before any of the later
            // steps touch the document.
            const CompatibilityModeOff modeOff(d_->doc);
            idx = sheets->importSheet(from.d_->sdoc(), ou(source), position);
        }
        // QStringList::value returns an empty string for an index out of range, so got is then
        // empty rather than out of bounds.
        const QString got = sheetNames().value(idx);
        d_->noteAdded(got);
        if (newName) *newName = got;
        // The sheet's view comes along by name; the engine's own stays behind.
        d_->sheetsBroughtIn = true;
        // A view stored for the source sheet is copied under the new sheet's name, replacing any
        // entry already there; with no stored view nothing is copied.
        if (const auto view = from.d_->views.find(source); view != from.d_->views.end())
            d_->views[got] = view->second;
        // The page setup and print titles do not come along by themselves.
        // Each of them pages the sheet again, which takes long under a page
        // setup that fits the sheet to pages: the titles go first, while a
        // copy that prints whole prints its first cell alone.
        const auto copy = d_->sheet(got);
        bool printsWhole = false;
        // If AutomaticPrintArea cannot be read as a bool, printsWhole stays false.
        propsOf(copy)->getPropertyValue(A("AutomaticPrintArea")) >>= printsWhole;
        withFirstCellPrinted(copy, idx, printsWhole, [&] {
            copyPrintTitles(srcSheet, copy);
            giveImportedPageStyle(*from.d_, source, *d_, got);
        });
        // The target sheet is fetched anew by its final name.
        restoreChartNames(*from.d_, srcSheet, *d_, d_->sheet(got));
    });
}

// ---- charts ----

Reference<chart::XChartDocument> WorkbookState::chart(const QString& sheetName,
                                                      const QString& chartName) const {
    // Each call walks the sheet's drawing objects to find the chart by name; callers that need
    // several charts take the shape list once, as setCharts does.
    auto s = sheet(sheetName);
    return chartDocument(chartShapes(*this, s), chartsOf(s), chartName);
}

// Returns the visible names in draw-page order. Names are appended as they are found, and the list
// is returned whatever guarded reports, holding whatever was added before any failure.
QStringList Workbook::chartNames(const QString& sheetName) const {
    QStringList out;
    guarded(session_, QString(), [&] {
        for (const ChartShape& c : chartShapes(*d_, d_->sheet(sheetName)))
            out << c.name();
    });
    return out;
}

// Position and size come from the chart's drawing shape, in the units the shape itself reports.
std::vector<ChartArea> Workbook::chartAreas(const QString& sheetName) const {
    std::vector<ChartArea> out;
    guarded(session_, QString(), [&] {
        for (const ChartShape& c : chartShapes(*d_, d_->sheet(sheetName))) {
            Reference<drawing::XShape> shape(c.shape, UNO_QUERY_THROW);
            const awt::Point at = shape->getPosition();
            const awt::Size size = shape->getSize();
            out.push_back({c.name(), {at.X, at.Y, size.Width, size.Height}});
        }
    });
    return out;
}

// Adds a chart over one cell range, with the range's first row and first column taken as headers
// (the two true arguments). The visible name must not already be used on the sheet.
Status Workbook::addChart(const QString& sheetName, const QString& name, const QString& dataRange, int x,
                          int y, int width, int height) {
    return guarded(session_, QStringLiteral("グラフを追加できません。"), [&] {
        auto sheet = d_->sheet(sheetName);
        if (findChart(*d_, sheet, name))
            throw LayerError{QStringLiteral("同じ名前のグラフがあります。") + name};
        auto charts = chartsOf(sheet);
        // The engine's own object name must be unique too; the visible name is set below.
        QString internal = QStringLiteral("kxchart%1").arg(charts->getElementNames().getLength() + 1);
        for (int i = 2; charts->hasByName(ou(internal)); ++i)
            internal = QStringLiteral("kxchart_%1").arg(i);
        const auto addr =
            Reference<sheet::XCellRangeAddressable>(d_->range(sheetName, dataRange), UNO_QUERY_THROW)
                ->getRangeAddress();
        Sequence<table::CellRangeAddress> ranges(&addr, 1);
        charts->addNewByName(ou(internal), awt::Rectangle(x, y, width, height), ranges, true, true);
        // The new chart is found by its internal name and its drawing object is given the visible
        // name.
        renameChartShape(*d_, sheet, internal, name);
    });
}

// Renames within the guard, so the errors raised by renameChartShape become a failed Status.
Status Workbook::renameChart(const QString& sheetName, const QString& oldName, const QString& newName) {
    return guarded(session_, QStringLiteral("グラフ名を変更できません。"),
                   [&] { renameChartShape(*d_, d_->sheet(sheetName), oldName, newName); });
}

namespace {

// One diagram service with the property values that make up a chart type; applyType writes them
// and chartType reads them back.
struct DiagramKind {
    const char* service;
    bool vertical, stacked, percent, dim3d, deep;
    // Used only when dim3d is set.
    sal_Int32 solid;  // chart::ChartSolidType
    bool symbols;
};

// Maps the supported chart type codes to diagram settings. Any other code gives nullopt, which
// applyType turns into an error.
std::optional<DiagramKind> kindOf(int code) {
    using namespace chart_type;
    switch (code) {
        case Pie:
            return DiagramKind{"com.sun.star.chart.PieDiagram", false, false, false, false, false, 0, false};
        case Doughnut:
            return DiagramKind{
                "com.sun.star.chart.DonutDiagram", false, false, false, false, false, 0, false};
        case ColumnClustered:
            return DiagramKind{"com.sun.star.chart.BarDiagram", false, false, false, false, false, 0, false};
        case ColumnStacked:
            return DiagramKind{"com.sun.star.chart.BarDiagram", false, true, false, false, false, 0, false};
        case ColumnStacked100:
            return DiagramKind{"com.sun.star.chart.BarDiagram", false, true, true, false, false, 0, false};
        case BarClustered:
            return DiagramKind{"com.sun.star.chart.BarDiagram", true, false, false, false, false, 0, false};
        case LineMarkers:
            return DiagramKind{"com.sun.star.chart.LineDiagram", false, false, false, false, false, 0, true};
        case CylinderColumnClustered:
            return DiagramKind{"com.sun.star.chart.BarDiagram", false, false, false, true, false,
                               chart::ChartSolidType::CYLINDER, false};
        case Column3D:
            return DiagramKind{"com.sun.star.chart.BarDiagram", false, false, false, true, true, 0, false};
        default: return std::nullopt;
    }
}

// Diagram services do not share one property set; a property this diagram lacks is skipped instead
// of making setPropertyValue throw.
void setIfPresent(const Reference<beans::XPropertySet>& p, const char* name, const Any& value) {
    if (p->getPropertySetInfo()->hasPropertyByName(A(name))) p->setPropertyValue(A(name), value);
}

// Returns fallback when the property is absent or its value does not extract as T, since a failed
// >>= leaves v untouched.
template <class T>
T readOr(const Reference<beans::XPropertySet>& p, const char* name, T fallback) {
    if (!p->getPropertySetInfo()->hasPropertyByName(A(name))) return fallback;
    T v = fallback;
    p->getPropertyValue(A(name)) >>= v;
    return v;
}

}  // namespace

namespace {

// Replaces the chart's diagram with a new one of the requested service, then sets the type flags.
// The properties are written to the diagram the document reports after setDiagram, not to the
// object created here.
void applyType(const Reference<chart::XChartDocument>& cd, int typeCode) {
    const auto kind = kindOf(typeCode);
    if (!kind)
        throw LayerError{QStringLiteral("グラフの種類が正しくありません。") + QString::number(typeCode)};
    Reference<chart::XDiagram> dg(
        Reference<lang::XMultiServiceFactory>(cd, UNO_QUERY_THROW)->createInstance(A(kind->service)),
        UNO_QUERY_THROW);
    cd->setDiagram(dg);
    Reference<beans::XPropertySet> p(cd->getDiagram(), UNO_QUERY_THROW);
    setIfPresent(p, "Vertical", Any(kind->vertical));
    setIfPresent(p, "Stacked", Any(kind->stacked));
    setIfPresent(p, "Percent", Any(kind->percent));
    setIfPresent(p, "Dim3D", Any(kind->dim3d));
    setIfPresent(p, "Deep", Any(kind->deep));
    // The solid shape applies to 3-D charts only; for 2-D types the 0 in the table is never
    // written.
    if (kind->dim3d) setIfPresent(p, "SolidType", Any(kind->solid));
    // Only the line type with markers asks for symbols; the engine chooses them.
    if (kind->symbols) setIfPresent(p, "SymbolType", Any(sal_Int32(chart::ChartSymbolType::AUTO)));
}

// Rows makes each row of the data range a series; columns makes each column one.
void applySeriesInRows(const Reference<chart::XChartDocument>& cd, bool rows) {
    propsOf(cd->getDiagram())
        ->setPropertyValue(A("DataRowSource"),
                           Any(rows ? chart::ChartDataRowSource_ROWS : chart::ChartDataRowSource_COLUMNS));
}

void applyTitle(const Reference<chart::XChartDocument>& cd, const QString& title) {
    // An empty title switches the title off and leaves its old text in place; otherwise it is
    // switched on first and then given its text.
    propsOf(cd)->setPropertyValue(A("HasMainTitle"), Any(!title.isEmpty()));
    if (!title.isEmpty()) propsOf(cd->getTitle())->setPropertyValue(A("String"), Any(ou(title)));
}

// Set on the diagram, the caption reaches every series of the chart.
void applyCategoryLabels(const Reference<chart::XChartDocument>& cd, bool on) {
    // NONE removes every caption from the data points, not only category text.
    propsOf(cd->getDiagram())
        ->setPropertyValue(A("DataCaption"),
                           Any(on ? chart::ChartDataCaption::TEXT : chart::ChartDataCaption::NONE));
}

// Forces a solid fill and keeps only the low 24 bits. Example: 0xFF336699 is written as 0x336699.
void applyLegendFill(const Reference<chart::XChartDocument>& cd, quint32 rgb) {
    const auto legend = propsOf(cd->getLegend());
    legend->setPropertyValue(A("FillStyle"), Any(drawing::FillStyle_SOLID));
    legend->setPropertyValue(A("FillColor"), Any(static_cast<sal_Int32>(rgb & 0xFFFFFF)));
}

void applyFloorFill(const Reference<chart::XChartDocument>& cd, bool filled) {
    // UNO_QUERY, not UNO_QUERY_THROW, so a diagram without X3DDisplay gives the LayerError below
    // instead of an engine exception.
    Reference<chart::X3DDisplay> display(cd->getDiagram(), UNO_QUERY);
    if (!display.is()) throw LayerError{QStringLiteral("このグラフには床がありません。")};
    propsOf(display->getFloor())
        ->setPropertyValue(A("FillStyle"), Any(filled ? drawing::FillStyle_SOLID : drawing::FillStyle_NONE));
}

// Pie and donut diagrams are rejected even if they offer an X axis, as is any diagram that has
// none.
void applyCategoryLabelAngle(const Reference<chart::XChartDocument>& cd, const QString& chartName,
                             int degrees) {
    const auto diagram = cd->getDiagram();
    const QString type = qs(diagram->getDiagramType());
    Reference<chart::XAxisXSupplier> xs(diagram, UNO_QUERY);
    const auto axis = xs.is() ? xs->getXAxis() : Reference<beans::XPropertySet>();
    if (!axis.is() || type.endsWith(QLatin1String("PieDiagram")) ||
        type.endsWith(QLatin1String("DonutDiagram")))
        throw LayerError{QStringLiteral("このグラフには項目軸がありません。") + chartName};
    // TextRotation is in hundredths of a degree. Example: 45 degrees is written as 4500.
    axis->setPropertyValue(A("TextRotation"), Any(static_cast<sal_Int32>(degrees * 100)));
}

void applyValueStep(const Reference<chart::XChartDocument>& cd, double step) {
    // Written as !(step > 0) so that NaN is rejected along with zero and negative steps.
    if (!(step > 0)) throw LayerError{QStringLiteral("目盛の間隔は0より大きくしてください。")};
    auto axis = Reference<chart::XAxisYSupplier>(cd->getDiagram(), UNO_QUERY_THROW)->getYAxis();
    // Automatic stepping is switched off before the step is set, so the engine keeps the value
    // given.
    axis->setPropertyValue(A("AutoStepMain"), Any(false));
    axis->setPropertyValue(A("StepMain"), Any(step));
}

void applyScale(const Reference<chart::XChartDocument>& cd, const AxisScale& scale) {
    // Also rejects NaN and equal bounds. Example: minimum 0, maximum 100 passes; minimum 100,
    // maximum 100 throws.
    if (!(scale.maximum > scale.minimum))
        throw LayerError{QStringLiteral("目盛の最大値は最小値より大きくしてください。")};
    auto axis = Reference<chart::XAxisYSupplier>(cd->getDiagram(), UNO_QUERY_THROW)->getYAxis();
    axis->setPropertyValue(A("AutoMin"), Any(false));
    axis->setPropertyValue(A("AutoMax"), Any(false));
    axis->setPropertyValue(A("Min"), Any(scale.minimum));
    axis->setPropertyValue(A("Max"), Any(scale.maximum));
}

// Entries are checked one at a time, so a bad entry throws after earlier entries have already been
// coloured. A point below kAllPoints or a negative series is rejected.
void applyFills(const Reference<chart::XChartDocument>& cd, const std::vector<PointFill>& fills) {
    if (fills.empty()) return;
    auto diagram = cd->getDiagram();
    for (const PointFill& f : fills) {
        if (f.point < kAllPoints || f.series < 0)
            throw LayerError{QStringLiteral("グラフの要素番号が正しくありません。")};
        // kAllPoints colours the whole series through its row properties; any other point colours
        // that point alone.
        const auto target = f.point == kAllPoints ? diagram->getDataRowProperties(f.series)
                                                  : diagram->getDataPointProperties(f.point, f.series);
        target->setPropertyValue(A("FillColor"), Any(static_cast<sal_Int32>(f.rgb & 0xFFFFFF)));
    }
}

// Only diagrams that offer a Z axis can reverse it; all others throw a LayerError with the chart
// name.
void applySeriesAxis(const Reference<chart::XChartDocument>& cd, const QString& chartName, bool reversed) {
    Reference<chart::XAxisZSupplier> zs(cd->getDiagram(), UNO_QUERY);
    auto axis = zs.is() ? zs->getZAxis() : Reference<beans::XPropertySet>();
    if (!axis.is()) throw LayerError{QStringLiteral("このグラフには系列軸がありません。") + chartName};
    axis->setPropertyValue(A("ReverseDirection"), Any(reversed));
}

// Holds back the chart's redraw while it is changed piece by piece: each
// change would otherwise draw the whole chart again.
class ChartLock {
public:
    // When the chart document is not also an XModel, nothing is locked and the destructor does
    // nothing.
    explicit ChartLock(const Reference<chart::XChartDocument>& cd) : model_(cd, UNO_QUERY) {
        if (model_.is()) model_->lockControllers();
    }
    // Unlocks once on leaving scope, including when a change threw; exceptions here are swallowed
    // so the destructor never throws.
    ~ChartLock() {
        try {
            if (model_.is()) model_->unlockControllers();
        } catch (...) {
            // An engine that has gone is noticed by the caller's next call.
        }
    }
    // Copying is barred: two locks would unlock the same model twice.
    ChartLock(const ChartLock&) = delete;
    ChartLock& operator=(const ChartLock&) = delete;

private:
    Reference<frame::XModel> model_;
};

}  // namespace

// A single chart goes through the same path as a batch, with a one-element list.
Status Workbook::setChart(const QString& sheetName, const QString& chartName, const ChartSettings& s) {
    return setCharts(sheetName, {ChartSetup{chartName, s}});
}

// Applies each chart's optional settings in turn; a setting left empty leaves the chart's own
// value. An exception ends the loop, and charts earlier in the list keep their changes.
Status Workbook::setCharts(const QString& sheetName, const std::vector<ChartSetup>& setups) {
    return guarded(session_, QStringLiteral("グラフを設定できません。"), [&] {
        // The sheet's charts are looked up once: each look-up walks all of
        // the sheet's drawing objects.
        auto sheet = d_->sheet(sheetName);
        const auto shapes = chartShapes(*d_, sheet);
        auto charts = chartsOf(sheet);
        for (const ChartSetup& setup : setups) {
            const auto cd = chartDocument(shapes, charts, setup.chart);
            const ChartSettings& s = setup.settings;
            // The lock is per chart and is released at the end of each pass of the loop.
            ChartLock lock(cd);
            // Rows or columns and the type come first; settings made later, such as scale, fills,
            // axes and captions, go to the diagram object that applyType puts in place.
            if (s.seriesInRows) applySeriesInRows(cd, *s.seriesInRows);
            if (s.typeCode) applyType(cd, *s.typeCode);
            if (s.valueScale) applyScale(cd, *s.valueScale);
            applyFills(cd, s.pointFills);
            if (s.seriesAxisReversed) applySeriesAxis(cd, setup.chart, *s.seriesAxisReversed);
            if (s.title) applyTitle(cd, *s.title);
            if (s.legend) propsOf(cd)->setPropertyValue(A("HasLegend"), Any(*s.legend));
            if (s.categoryLabels) applyCategoryLabels(cd, *s.categoryLabels);
            if (s.legendFill) applyLegendFill(cd, *s.legendFill);
            if (s.seriesAxisLabels)
                propsOf(cd->getDiagram())
                    ->setPropertyValue(A("HasZAxisDescription"), Any(*s.seriesAxisLabels));
            if (s.floorFilled) applyFloorFill(cd, *s.floorFilled);
            if (s.categoryLabelAngle) applyCategoryLabelAngle(cd, setup.chart, *s.categoryLabelAngle);
            if (s.valueStep) applyValueStep(cd, *s.valueStep);
        }
    });
}

Status Workbook::setChartType(const QString& sheetName, const QString& chartName, int typeCode) {
    return guarded(session_, QStringLiteral("グラフの種類を設定できません。"),
                   [&] { applyType(d_->chart(sheetName, chartName), typeCode); });
}

// Reads the diagram service and flags back into a type code, in the reverse direction of kindOf.
// Missing or unreadable flags count as false. Any failure, including a missing chart, gives
// nullopt, as does a diagram type not handled here.
std::optional<int> Workbook::chartType(const QString& sheetName, const QString& chartName) const {
    try {
        auto cd = d_->chart(sheetName, chartName);
        const QString type = qs(cd->getDiagram()->getDiagramType());
        Reference<beans::XPropertySet> p(cd->getDiagram(), UNO_QUERY_THROW);
        using namespace chart_type;
        if (type.endsWith(QLatin1String("PieDiagram"))) return Pie;
        if (type.endsWith(QLatin1String("DonutDiagram"))) return Doughnut;
        if (type.endsWith(QLatin1String("LineDiagram")))
            return readOr<sal_Int32>(p, "SymbolType", chart::ChartSymbolType::NONE) !=
                           chart::ChartSymbolType::NONE
                       ? std::optional<int>(LineMarkers)
                       : std::optional<int>(4);
        if (!type.endsWith(QLatin1String("BarDiagram"))) return std::nullopt;
        // Example: Dim3D true, Deep false and SolidType CYLINDER give CylinderColumnClustered;
        // Dim3D true and Deep true give Column3D whatever the solid type.
        if (readOr<bool>(p, "Dim3D", false)) {
            if (readOr<bool>(p, "Deep", false)) return Column3D;
            if (readOr<sal_Int32>(p, "SolidType", 0) == chart::ChartSolidType::CYLINDER)
                return CylinderColumnClustered;
            return 54;  // 3-D clustered columns with boxes
        }
        if (readOr<bool>(p, "Vertical", false)) return BarClustered;
        // Percent is checked before Stacked because the 100 percent type sets both flags.
        if (readOr<bool>(p, "Percent", false)) return ColumnStacked100;
        if (readOr<bool>(p, "Stacked", false)) return ColumnStacked;
        return ColumnClustered;
    } catch (...) {
        return std::nullopt;
    }
}

namespace {

// The name of a series: the text of the label of its values.
QString seriesName(const Reference<chart2::XDataSeries>& series) {
    // Takes the first labelled sequence whose values have the role "values-y" and joins the string
    // parts of its label. Example: label data ["Q1", " ", "Total"] gives "Q1 Total". Non-string
    // parts are skipped; a series with no such sequence gets an empty name.
    Reference<chart2::data::XDataSource> source(series, UNO_QUERY_THROW);
    const auto sequences = source->getDataSequences();
    for (const auto& s : sequences) {
        if (!s.is() || !s->getValues().is() || !s->getLabel().is()) continue;
        rtl::OUString role;
        propsOf(s->getValues())->getPropertyValue(A("Role")) >>= role;
        if (role != "values-y") continue;
        QString name;
        for (const Any& part : s->getLabel()->getData()) {
            rtl::OUString text;
            if (part >>= text) name += qs(text);
        }
        return name;
    }
    return {};
}

}  // namespace

// Reads the title text when the title is on, the legend flag and every series name across all
// coordinate systems and chart types, in the model's order. Any failure gives nullopt.
std::optional<ChartTexts> Workbook::chartTexts(const QString& sheetName, const QString& chartName) const {
    try {
        auto cd = d_->chart(sheetName, chartName);
        ChartTexts t;
        const auto doc = propsOf(cd);
        if (readOr<bool>(doc, "HasMainTitle", false)) {
            rtl::OUString title;
            propsOf(cd->getTitle())->getPropertyValue(A("String")) >>= title;
            t.title = qs(title);
        }
        t.legend = readOr<bool>(doc, "HasLegend", false);
        // The series are only to be had from the engine's newer chart model.
        Reference<chart2::XChartDocument> model(cd, UNO_QUERY_THROW);
        Reference<chart2::XCoordinateSystemContainer> systems(model->getFirstDiagram(), UNO_QUERY_THROW);
        // Starts true and is ANDed with each series' flag, so a single series without category
        // names makes it false.
        bool labelled = true;
        for (const auto& system : systems->getCoordinateSystems()) {
            Reference<chart2::XChartTypeContainer> types(system, UNO_QUERY_THROW);
            for (const auto& type : types->getChartTypes()) {
                Reference<chart2::XDataSeriesContainer> container(type, UNO_QUERY_THROW);
                for (const auto& series : container->getDataSeries()) {
                    t.seriesNames << seriesName(series);
                    chart2::DataPointLabel label;
                    propsOf(series)->getPropertyValue(A("Label")) >>= label;
                    labelled = labelled && label.ShowCategoryName;
                }
            }
        }
        // With no series the loop never runs and labelled stays true, so the emptiness check keeps
        // categoryLabels false.
        t.categoryLabels = labelled && !t.seriesNames.isEmpty();
        return t;
    } catch (...) {
        return std::nullopt;
    }
}

Status Workbook::setValueAxisScale(const QString& sheetName, const QString& chartName, double minimum,
                                   double maximum) {
    return guarded(session_, QStringLiteral("グラフの目盛を設定できません。"), [&] {
        applyScale(d_->chart(sheetName, chartName), AxisScale{minimum, maximum});
    });
}

Status Workbook::setPointFillRgb(const QString& sheetName, const QString& chartName, int series, int point,
                                 quint32 rgb) {
    return guarded(session_, QStringLiteral("グラフの色を設定できません。"), [&] {
        // Note the order: PointFill takes the series before the point.
        applyFills(d_->chart(sheetName, chartName), {PointFill{series, point, rgb}});
    });
}

Status Workbook::setPointFillColorIndex(const QString& sheetName, const QString& chartName, int series,
                                        int point, int colorIndex) {
    // An unknown colour index returns a failed Status before any chart is looked up.
    const auto rgb = paletteRgb(colorIndex);
    if (!rgb)
        return Status::failure(QStringLiteral("色番号が正しくありません。") + QString::number(colorIndex));
    return setPointFillRgb(sheetName, chartName, series, point, *rgb);
}

std::optional<quint32> Workbook::pointFillRgb(const QString& sheetName, const QString& chartName, int series,
                                              int point) const {
    try {
        auto cd = d_->chart(sheetName, chartName);
        // -1 marks that no value was read: a FillColor that does not extract as an integer leaves
        // it, and any negative value also gives nullopt. The value is returned without masking.
        sal_Int32 c = -1;
        cd->getDiagram()->getDataPointProperties(point, series)->getPropertyValue(A("FillColor")) >>= c;
        if (c < 0) return std::nullopt;
        return static_cast<quint32>(c);
    } catch (...) {
        return std::nullopt;
    }
}

Status Workbook::setSeriesAxisReversed(const QString& sheetName, const QString& chartName, bool reversed) {
    return guarded(session_, QStringLiteral("グラフの系列軸を設定できません。"),
                   [&] { applySeriesAxis(d_->chart(sheetName, chartName), chartName, reversed); });
}

// ---- page setup ----

namespace {

// Writes the left, centre and right texts of the header or footer content named by property.
void setHeaderFooter(const Reference<beans::XPropertySet>& style, const char* property, const QString& l,
                     const QString& c, const QString& r) {
    Reference<sheet::XHeaderFooterContent> content(style->getPropertyValue(A(property)), UNO_QUERY_THROW);
    content->getLeftText()->setString(ou(l));
    content->getCenterText()->setString(ou(c));
    content->getRightText()->setString(ou(r));
    // The content is a copy: it takes effect only when assigned back.
    style->setPropertyValue(A(property), Any(content));
}

// Fills the three texts from the named content; the style itself is not changed.
void readHeaderFooter(const Reference<beans::XPropertySet>& style, const char* property, QString& l,
                      QString& c, QString& r) {
    Reference<sheet::XHeaderFooterContent> content(style->getPropertyValue(A(property)), UNO_QUERY_THROW);
    l = qs(content->getLeftText()->getString());
    c = qs(content->getCenterText()->getString());
    r = qs(content->getRightText()->getString());
}

}  // namespace

// Takes a page style of the sheet's own first, so the changes do not reach other sheets that
// shared its style.
Status Workbook::setPageSetup(const QString& sheetName, const PageSetup& s) {
    return guarded(session_, QStringLiteral("ページ設定ができません。"), [&] {
        auto style = ownPageStyle(*d_, sheetName);
        style->setPropertyValue(A("IsLandscape"), Any(s.landscape));
        // The paper sides are put in order by orientation, whatever order the caller gave.
        // Example: 200 and 300 in landscape give width 300 and height 200; in portrait, width 200
        // and height 300.
        const int w =
            s.landscape ? std::max(s.paperWidth, s.paperHeight) : std::min(s.paperWidth, s.paperHeight);
        const int h =
            s.landscape ? std::min(s.paperWidth, s.paperHeight) : std::max(s.paperWidth, s.paperHeight);
        style->setPropertyValue(A("Width"), Any(sal_Int32(w)));
        style->setPropertyValue(A("Height"), Any(sal_Int32(h)));
        style->setPropertyValue(A("LeftMargin"), Any(sal_Int32(s.leftMargin)));
        style->setPropertyValue(A("RightMargin"), Any(sal_Int32(s.rightMargin)));
        style->setPropertyValue(A("TopMargin"), Any(sal_Int32(s.topMargin)));
        style->setPropertyValue(A("BottomMargin"), Any(sal_Int32(s.bottomMargin)));
        style->setPropertyValue(A("CenterHorizontally"), Any(s.centerHorizontally));
        style->setPropertyValue(A("CenterVertically"), Any(s.centerVertically));
        style->setPropertyValue(A("ScaleToPagesX"), Any(sal_Int16(s.fitPagesWide)));
        style->setPropertyValue(A("ScaleToPagesY"), Any(sal_Int16(s.fitPagesTall)));
        // PageScale is written only when neither fit count is set; otherwise it keeps its old
        // value and the fit counts decide the size.
        if (s.fitPagesWide == 0 && s.fitPagesTall == 0)
            style->setPropertyValue(A("PageScale"), Any(sal_Int16(s.scalePercent)));
        // A header or footer is on when any of its three texts is non-empty; when it is off its
        // old content is kept, not cleared.
        const bool header = !(s.headerLeft + s.headerCenter + s.headerRight).isEmpty();
        const bool footer = !(s.footerLeft + s.footerCenter + s.footerRight).isEmpty();
        style->setPropertyValue(A("HeaderIsOn"), Any(header));
        style->setPropertyValue(A("FooterIsOn"), Any(footer));
        if (header)
            setHeaderFooter(style, "RightPageHeaderContent", s.headerLeft, s.headerCenter, s.headerRight);
        if (footer)
            setHeaderFooter(style, "RightPageFooterContent", s.footerLeft, s.footerCenter, s.footerRight);
        auto sheet = d_->sheet(sheetName);
        Reference<sheet::XPrintAreas> pa(sheet, UNO_QUERY_THROW);
        // Title rows are set only for a first row of 0 or more and a last row not before it; any
        // other pair switches printing of title rows off. Title columns are not touched.
        if (s.titleFirstRow >= 0 && s.titleLastRow >= s.titleFirstRow) {
            table::CellRangeAddress r;
            // Only the sheet index and rows are filled in; the range's columns keep their default
            // values.
            r.Sheet = static_cast<sal_Int16>(d_->sheetIndex(sheetName));
            r.StartRow = s.titleFirstRow;
            r.EndRow = s.titleLastRow;
            pa->setTitleRows(r);
            pa->setPrintTitleRows(true);
        } else {
            pa->setPrintTitleRows(false);
        }
    });
}

// Reads the style the sheet uses now, without making it a style of its own as setPageSetup does.
// Properties the style lacks take the defaults given here, and any failure gives nullopt.
std::optional<PageSetup> Workbook::pageSetup(const QString& sheetName) const {
    try {
        auto sheet = d_->sheet(sheetName);
        Reference<beans::XPropertySet> style(d_->pageStyles()->getByName(ou(pageStyleName(sheet))),
                                             UNO_QUERY_THROW);
        PageSetup s;
        s.landscape = readOr<bool>(style, "IsLandscape", false);
        const int w = readOr<sal_Int32>(style, "Width", 21000), h = readOr<sal_Int32>(style, "Height", 29700);
        // Width is reported as the shorter side and height as the longer one, with orientation
        // kept apart in landscape, so the values round-trip through setPageSetup.
        s.paperWidth = std::min(w, h);
        s.paperHeight = std::max(w, h);
        s.leftMargin = readOr<sal_Int32>(style, "LeftMargin", 0);
        s.rightMargin = readOr<sal_Int32>(style, "RightMargin", 0);
        s.topMargin = readOr<sal_Int32>(style, "TopMargin", 0);
        s.bottomMargin = readOr<sal_Int32>(style, "BottomMargin", 0);
        s.centerHorizontally = readOr<bool>(style, "CenterHorizontally", false);
        s.centerVertically = readOr<bool>(style, "CenterVertically", false);
        s.scalePercent = readOr<sal_Int16>(style, "PageScale", 100);
        s.fitPagesWide = readOr<sal_Int16>(style, "ScaleToPagesX", 0);
        s.fitPagesTall = readOr<sal_Int16>(style, "ScaleToPagesY", 0);
        // Header and footer texts are read only while they are on; otherwise the PageSetup fields
        // keep their default values.
        if (readOr<bool>(style, "HeaderIsOn", false))
            readHeaderFooter(style, "RightPageHeaderContent", s.headerLeft, s.headerCenter, s.headerRight);
        if (readOr<bool>(style, "FooterIsOn", false))
            readHeaderFooter(style, "RightPageFooterContent", s.footerLeft, s.footerCenter, s.footerRight);
        Reference<sheet::XPrintAreas> pa(sheet, UNO_QUERY_THROW);
        // Title rows are read only while they are printed; otherwise titleFirstRow and
        // titleLastRow keep their PageSetup defaults.
        if (pa->getPrintTitleRows()) {
            s.titleFirstRow = pa->getTitleRows().StartRow;
            s.titleLastRow = pa->getTitleRows().EndRow;
        }
        return s;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace kx::office
