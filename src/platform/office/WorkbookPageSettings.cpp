// The page setup in the workbook's own terms, onto the engine's page style.
// The workbook measures the top margin from the paper's edge to the body and
// the header margin from the edge to the header; the engine's style has one
// top margin up to the header and the header's height below it. The plain
// properties of a sheet go in one call, so a book of many sheets costs few
// round trips.
#include "platform/office/HeaderFooterValues.h"
#include "platform/office/PageSettings.h"
#include "platform/office/Workbook.h"
#include "platform/office/WorkbookState.h"

#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/document/XActionLockable.hpp>
#include <com/sun/star/sheet/XPrintAreas.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/util/XModifiable.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kx::office {

using namespace uno_util;
using namespace css;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

// What the workbook calls the header margin when a sheet gets a header it
// did not have: 0.3 inch.
constexpr int kDefaultHeaderMargin = 762;

// Property values by name; std::map keeps the names sorted, as the engine's
// multi-property calls want them.
using Values = std::map<std::string, Any>;

Values readValues(const Reference<beans::XPropertySet>& style, std::initializer_list<const char*> names) {
    Sequence<rtl::OUString> seq(static_cast<sal_Int32>(names.size()));
    std::vector<std::string> sorted(names.begin(), names.end());
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 0; i < sorted.size(); ++i)
        seq.getArray()[i] = A(sorted[i].c_str());
    const Sequence<Any> got =
        Reference<beans::XMultiPropertySet>(style, UNO_QUERY_THROW)->getPropertyValues(seq);
    Values out;
    for (size_t i = 0; i < sorted.size() && i < size_t(got.getLength()); ++i)
        out[sorted[i]] = got[sal_Int32(i)];
    return out;
}

void writeValues(const Reference<beans::XPropertySet>& style, const Values& values) {
    if (values.empty()) return;
    Sequence<rtl::OUString> names(static_cast<sal_Int32>(values.size()));
    Sequence<Any> anys(static_cast<sal_Int32>(values.size()));
    sal_Int32 i = 0;
    for (const auto& [name, value] : values) {
        names.getArray()[i] = A(name.c_str());
        anys.getArray()[i] = value;
        ++i;
    }
    try {
        Reference<beans::XMultiPropertySet>(style, UNO_QUERY_THROW)->setPropertyValues(names, anys);
    } catch (...) {
        // One value refused stops the one call: the others go one by one, and
        // what is refused keeps the sheet's value.
        for (const auto& [name, value] : values) {
            try {
                style->setPropertyValue(A(name.c_str()), value);
            } catch (...) {
            }
        }
    }
}

template <class T>
T get(const Values& v, const char* name, T fallback) {
    const auto it = v.find(name);
    T out = fallback;
    if (it != v.end()) it->second >>= out;
    return out;
}

QString columnLetters(int col) {
    QString s;
    for (int n = col + 1; n > 0; n = (n - 1) / 26)
        s.prepend(QChar(u'A' + (n - 1) % 26));
    return s;
}

int columnIndex(const QString& letters) {
    int n = 0;
    for (const QChar c : letters)
        n = n * 26 + (c.unicode() - u'A' + 1);
    return n - 1;
}

// The 0-based first and last of a normal title text ("$1:$2" or "$A:$B").
std::pair<int, int> titleSpan(const QString& normal, bool rows) {
    const QStringList parts = QString(normal).remove(QLatin1Char('$')).split(QLatin1Char(':'));
    if (rows) return {parts.value(0).toInt() - 1, parts.value(1).toInt() - 1};
    return {columnIndex(parts.value(0)), columnIndex(parts.value(1))};
}

// The top (bottom) of the page in the style's terms from the workbook's
// margin and header (footer) margin, for a header that is on.
void placeBand(Values& out, const char* marginName, const char* heightName, const char* distanceName,
               const char* dynamicName, int margin, int bandMargin, int oldDistance) {
    const int band = std::max(margin - bandMargin, 0);
    out[marginName] <<= sal_Int32(std::min(bandMargin, margin));
    out[heightName] <<= sal_Int32(band);
    out[distanceName] <<= sal_Int32(std::min(oldDistance, band));
    out[dynamicName] <<= false;
}

}  // namespace

void withFirstCellPrinted(const Reference<sheet::XSpreadsheet>& sheet, int index, bool printsWhole,
                          const std::function<void()>& body) {
    if (!printsWhole) return body();
    table::CellRangeAddress cell;
    cell.Sheet = static_cast<sal_Int16>(index);
    Reference<sheet::XPrintAreas>(sheet, UNO_QUERY_THROW)
        ->setPrintAreas(Sequence<table::CellRangeAddress>(&cell, 1));
    const auto printWhole = [&] { propsOf(sheet)->setPropertyValue(A("AutomaticPrintArea"), Any(true)); };
    try {
        body();
    } catch (...) {
        try {
            printWhole();
        } catch (...) {
            // The body's failure is the one told.
        }
        throw;
    }
    printWhole();
}

Status Workbook::setPageSettings(const QString& sheetName, const PageSettings& s) {
    return setPageSettings(QStringList{sheetName}, s, {});
}

namespace {

struct SheetInfo {
    Reference<sheet::XSpreadsheet> sheet;
    int index = 0;
    QString style;
    bool visible = true;
    // No print ranges of its own: the sheet prints whole.
    bool printsWhole = false;
};

// What a book's sheets need to be set up, read once for them all.
struct BookPages {
    std::map<QString, SheetInfo> sheets;
    std::map<QString, int> styleUsers;
    Reference<container::XNameContainer> styles;
    // The header (footer) content written for one sheet, assigned as it is
    // to the others when the codes set all its three parts.
    std::optional<Any> header, footer;
};

BookPages readBookPages(const WorkbookState& d) {
    BookPages book;
    Reference<container::XIndexAccess> all(d.sheets(), UNO_QUERY_THROW);
    const sal_Int32 n = all->getCount();
    const rtl::OUString wanted[] = {A("AutomaticPrintArea"), A("IsVisible"), A("PageStyle")};
    const Sequence<rtl::OUString> names(wanted, 3);
    for (sal_Int32 i = 0; i < n; ++i) {
        SheetInfo info;
        info.sheet.set(all->getByIndex(i), UNO_QUERY_THROW);
        info.index = int(i);
        const Sequence<Any> v =
            Reference<beans::XMultiPropertySet>(info.sheet, UNO_QUERY_THROW)->getPropertyValues(names);
        v[0] >>= info.printsWhole;
        v[1] >>= info.visible;
        rtl::OUString style;
        v[2] >>= style;
        info.style = qs(style);
        ++book.styleUsers[info.style];
        book.sheets[qs(Reference<container::XNamed>(info.sheet, UNO_QUERY_THROW)->getName())] = info;
    }
    book.styles = d.pageStyles();
    return book;
}

// The header's (footer's) parts of the codes alone.
HeaderFooterCodes bandCodes(const HeaderFooterCodes& c, bool header) {
    HeaderFooterCodes out;
    if (header) {
        out.headerLeft = c.headerLeft, out.headerCenter = c.headerCenter, out.headerRight = c.headerRight;
    } else {
        out.footerLeft = c.footerLeft, out.footerCenter = c.footerCenter, out.footerRight = c.footerRight;
    }
    return out;
}

// Whether the style has a header (footer) band, and whether the settings give it texts.
struct Bands {
    bool headerOn, footerOn, headerGiven, footerGiven;
};

// The header and footer texts the settings give. A band given whole is made
// once for the book and its text reused for every further sheet.
void headerFooterTexts(const WorkbookState& d, BookPages& book, const Reference<beans::XPropertySet>& style,
                       const HeaderFooterCodes& hf, const Bands& b, Values& out) {
    const auto texts = [&](bool header, bool given, bool all, bool on, std::optional<Any>& kept) {
        if (!given) return;
        const char* onName = header ? "HeaderIsOn" : "FooterIsOn";
        const char* contentName = header ? "RightPageHeaderContent" : "RightPageFooterContent";
        if (all && kept) {
            if (!on) out[onName] <<= true;
            out[contentName] = *kept;
            return;
        }
        std::vector<NamedValue> values;
        headerFooterValues(d, style, b.headerOn, b.footerOn, bandCodes(hf, header), values);
        for (const auto& [name, value] : values)
            out[name] = value;
        if (all) kept = out[contentName];
    };
    texts(true, b.headerGiven, hf.headerLeft && hf.headerCenter && hf.headerRight, b.headerOn, book.header);
    texts(false, b.footerGiven, hf.footerLeft && hf.footerCenter && hf.footerRight, b.footerOn, book.footer);
}

// The paper, its orientation, the scale, the page order and numbering, the
// side margins, the centring and what is printed besides the cells.
void pageValues(const Values& cur, const PageSettings& s, Values& out) {
    const bool landscape =
        s.orientation ? *s.orientation == page_code::Landscape : get(cur, "IsLandscape", false);
    const int w0 = get<sal_Int32>(cur, "Width", 21000), h0 = get<sal_Int32>(cur, "Height", 29700);
    PaperSize paper{std::min(w0, h0), std::max(w0, h0)};
    const auto known = s.paperSize ? paperSizeOf(*s.paperSize) : std::nullopt;
    if (known) paper = *known;
    if (s.orientation || known) {
        out["IsLandscape"] <<= landscape;
        out["Width"] <<= sal_Int32(landscape ? paper.height : paper.width);
        out["Height"] <<= sal_Int32(landscape ? paper.width : paper.height);
    }
    if (s.zoom && *s.zoom == page_code::FitToPages) {
        sal_Int16 x = get<sal_Int16>(cur, "ScaleToPagesX", 0), y = get<sal_Int16>(cur, "ScaleToPagesY", 0);
        if (x == 0 && y == 0) x = y = 1;
        out["ScaleToPagesX"] <<= x;
        out["ScaleToPagesY"] <<= y;
    } else if (s.zoom) {
        // The engine drops any fit to pages when it is given a scale.
        out["PageScale"] <<= sal_Int16(*s.zoom);
    }
    if (s.firstPageNumber)
        out["FirstPageNumber"] <<=
            sal_Int16(*s.firstPageNumber == page_code::Automatic ? 0 : *s.firstPageNumber);
    if (s.order) out["PrintDownFirst"] <<= (*s.order == page_code::DownThenOver);
    if (s.leftMargin) out["LeftMargin"] <<= sal_Int32(pointsToHmm(*s.leftMargin));
    if (s.rightMargin) out["RightMargin"] <<= sal_Int32(pointsToHmm(*s.rightMargin));
    if (s.centerHorizontally) out["CenterHorizontally"] <<= *s.centerHorizontally;
    if (s.centerVertically) out["CenterVertically"] <<= *s.centerVertically;
    if (s.printHeadings) out["PrintHeaders"] <<= *s.printHeadings;
    if (s.printGridlines) out["PrintGrid"] <<= *s.printGridlines;
    if (s.printComments) out["PrintAnnotations"] <<= (*s.printComments != page_code::NoComments);
}

// The top and bottom margins with the header and footer bands inside them.
void bandValues(const Values& cur, const PageSettings& s, const Bands& b, Values& out) {
    const auto band = [&](bool wasOn, bool given, const std::optional<double>& margin,
                          const std::optional<double>& bandMargin, const char* marginName,
                          const char* heightName, const char* distanceName, const char* dynamicName) {
        const int styleMargin = get<sal_Int32>(cur, marginName, 0);
        const int height = wasOn ? get<sal_Int32>(cur, heightName, 0) : 0;
        const int total = margin ? pointsToHmm(*margin) : styleMargin + height;
        const bool on = wasOn || given;
        if (!on) {
            if (margin) out[marginName] <<= sal_Int32(total);
            return;
        }
        if (!margin && !bandMargin && wasOn) return;
        const int edge = bandMargin ? pointsToHmm(*bandMargin)
                                    : (wasOn ? styleMargin : std::min(total, kDefaultHeaderMargin));
        placeBand(out, marginName, heightName, distanceName, dynamicName, total, edge,
                  get<sal_Int32>(cur, distanceName, 0));
    };
    band(b.headerOn, b.headerGiven, s.topMargin, s.headerMargin, "TopMargin", "HeaderHeight",
         "HeaderBodyDistance", "HeaderIsDynamicHeight");
    band(b.footerOn, b.footerGiven, s.bottomMargin, s.footerMargin, "BottomMargin", "FooterHeight",
         "FooterBodyDistance", "FooterIsDynamicHeight");
}

// The changes of the rows and columns repeated on every page, read before
// any is made; titles that stand are left alone.
std::vector<std::function<void()>> titleChanges(const SheetInfo& info, const PageSettings& s) {
    std::vector<std::function<void()>> changes;
    if (!s.printTitleRows && !s.printTitleColumns) return changes;
    Reference<sheet::XPrintAreas> pa(info.sheet, UNO_QUERY_THROW);
    const auto titles = [&](const std::optional<QString>& text, bool rows) {
        if (!text) return;
        const auto normal = rows ? normalTitleRows(*text) : normalTitleColumns(*text);
        if (!normal) return;
        const bool isOn = rows ? pa->getPrintTitleRows() : pa->getPrintTitleColumns();
        if (normal->isEmpty()) {
            if (isOn)
                changes.push_back(
                    [=] { rows ? pa->setPrintTitleRows(false) : pa->setPrintTitleColumns(false); });
            return;
        }
        const auto [first, last] = titleSpan(*normal, rows);
        const table::CellRangeAddress now = rows ? pa->getTitleRows() : pa->getTitleColumns();
        if (isOn && (rows ? now.StartRow == first && now.EndRow == last
                          : now.StartColumn == first && now.EndColumn == last))
            return;
        table::CellRangeAddress r;
        r.Sheet = static_cast<sal_Int16>(info.index);
        // Setting the titles turns them on.
        if (rows) {
            r.StartRow = first;
            r.EndRow = last;
            changes.push_back([=] { pa->setTitleRows(r); });
        } else {
            r.StartColumn = first;
            r.EndColumn = last;
            changes.push_back([=] { pa->setTitleColumns(r); });
        }
    };
    titles(s.printTitleRows, true);
    titles(s.printTitleColumns, false);
    return changes;
}

void applyToSheet(const WorkbookState& d, BookPages& book, const QString& sheetName, const SheetInfo& info,
                  const PageSettings& s) {
    const bool shared = book.styleUsers[info.style] > 1 || info.style == QLatin1String("Default");
    const std::vector<std::function<void()>> titles = titleChanges(info, s);
    const auto setUp = [&] {
        const Reference<beans::XPropertySet> style =
            shared ? ownPageStyle(d, sheetName)
                   : Reference<beans::XPropertySet>(book.styles->getByName(ou(info.style)), UNO_QUERY_THROW);
        const Values cur =
            readValues(style, {"BottomMargin", "FooterBodyDistance", "FooterHeight", "FooterIsOn",
                               "HeaderBodyDistance", "HeaderHeight", "HeaderIsOn", "Height", "IsLandscape",
                               "ScaleToPagesX", "ScaleToPagesY", "TopMargin", "Width"});
        const HeaderFooterCodes& hf = s.headerFooter;
        const Bands bands{get(cur, "HeaderIsOn", false), get(cur, "FooterIsOn", false),
                          hf.headerLeft || hf.headerCenter || hf.headerRight,
                          hf.footerLeft || hf.footerCenter || hf.footerRight};
        Values out;
        headerFooterTexts(d, book, style, hf, bands, out);
        pageValues(cur, s, out);
        bandValues(cur, s, bands, out);
        writeValues(style, out);
        for (const auto& change : titles)
            change();
    };
    // A style of its own given to the sheet and each change of its titles
    // have the engine count the sheet's pages; once it has, so does every
    // value written into the style. Until then the values cost no count.
    if (shared || !titles.empty())
        withFirstCellPrinted(info.sheet, info.index, info.printsWhole, setUp);
    else
        setUp();
}

}  // namespace

Status Workbook::setPageSettings(const QStringList& sheets, const PageSettings& s, const SheetGate& gate,
                                 QStringList* failed) {
    BookPages book;
    const QString what = QStringLiteral("ページ設定ができません。");
    Status result = guarded(session_, what, [&] { book = readBookPages(*d_); });
    if (!result) return result;
    // The book's views wait until every sheet is set up.
    const Reference<document::XActionLockable> lock(d_->doc, UNO_QUERY);
    if (lock.is()) lock->addActionLock();
    for (const QString& name : sheets) {
        const auto it = book.sheets.find(name);
        if (it == book.sheets.end()) {
            result = Status::failure(QStringLiteral("シートがありません。") + name);
            if (failed) *failed << name;
            continue;
        }
        const SheetStep step = gate ? gate(name, it->second.visible) : SheetStep::Apply;
        if (step == SheetStep::Stop) break;
        if (step == SheetStep::Skip) continue;
        const Status one = guarded(session_, what, [&] { applyToSheet(*d_, book, name, it->second, s); });
        if (!one) {
            result = one;
            if (failed) *failed << name;
        }
    }
    if (lock.is()) guarded(session_, what, [&] { lock->removeActionLock(); });
    return result;
}

void keepLandscape(const WorkbookState& d, const QStringList& sheets) {
    bool turned = false;
    for (const QString& name : sheets) {
        try {
            const auto style = ownPageStyle(d, name);
            const Values cur = readValues(style, {"Height", "IsLandscape", "Width"});
            if (get(cur, "IsLandscape", false)) continue;
            const int w = get<sal_Int32>(cur, "Width", 21000), h = get<sal_Int32>(cur, "Height", 29700);
            Values out;
            out["IsLandscape"] <<= true;
            out["Width"] <<= sal_Int32(std::max(w, h));
            out["Height"] <<= sal_Int32(std::min(w, h));
            writeValues(style, out);
            turned = true;
        } catch (...) {
            // A sheet that cannot be reached keeps what the engine gave it.
        }
    }
    // The book is as its file has it: nothing to save yet.
    const Reference<util::XModifiable> modifiable(d.doc, UNO_QUERY);
    if (turned && modifiable.is()) modifiable->setModified(false);
}

std::optional<PageSettings> Workbook::pageSettings(const QString& sheetName) const {
    auto codes = headerFooterCodes(sheetName);
    if (!codes) return std::nullopt;
    return guardedValue<PageSettings>(session_, [&] {
        const Reference<beans::XPropertySet> style = sheetPageStyle(*d_, sheetName);
        const Values v = readValues(style, {"BottomMargin",     "CenterHorizontally",
                                            "CenterVertically", "FirstPageNumber",
                                            "FooterHeight",     "FooterIsOn",
                                            "HeaderHeight",     "HeaderIsOn",
                                            "Height",           "IsLandscape",
                                            "LeftMargin",       "PageScale",
                                            "PrintAnnotations", "PrintDownFirst",
                                            "PrintGrid",        "PrintHeaders",
                                            "RightMargin",      "ScaleToPages",
                                            "ScaleToPagesX",    "ScaleToPagesY",
                                            "TopMargin",        "Width"});
        PageSettings s;
        s.orientation = get(v, "IsLandscape", false) ? page_code::Landscape : page_code::Portrait;
        if (const auto code = paperCodeOf(get<sal_Int32>(v, "Width", 0), get<sal_Int32>(v, "Height", 0)))
            s.paperSize = *code;
        const bool fitted = get<sal_Int16>(v, "ScaleToPagesX", 0) || get<sal_Int16>(v, "ScaleToPagesY", 0) ||
                            get<sal_Int16>(v, "ScaleToPages", 0);
        s.zoom = fitted ? page_code::FitToPages : int(get<sal_Int16>(v, "PageScale", 100));
        const int first = get<sal_Int16>(v, "FirstPageNumber", 0);
        s.firstPageNumber = first == 0 ? page_code::Automatic : first;
        s.order = get(v, "PrintDownFirst", true) ? page_code::DownThenOver : page_code::OverThenDown;
        s.leftMargin = hmmToPoints(get<sal_Int32>(v, "LeftMargin", 0));
        s.rightMargin = hmmToPoints(get<sal_Int32>(v, "RightMargin", 0));
        const auto band = [&](const char* onName, const char* marginName, const char* heightName,
                              std::optional<double>& margin, std::optional<double>& bandMargin) {
            const int m = get<sal_Int32>(v, marginName, 0);
            if (get(v, onName, false)) {
                margin = hmmToPoints(m + get<sal_Int32>(v, heightName, 0));
                bandMargin = hmmToPoints(m);
            } else {
                margin = hmmToPoints(m);
            }
        };
        band("HeaderIsOn", "TopMargin", "HeaderHeight", s.topMargin, s.headerMargin);
        band("FooterIsOn", "BottomMargin", "FooterHeight", s.bottomMargin, s.footerMargin);
        s.centerHorizontally = get(v, "CenterHorizontally", false);
        s.centerVertically = get(v, "CenterVertically", false);
        s.headerFooter = *codes;
        Reference<sheet::XPrintAreas> pa(d_->sheet(sheetName), UNO_QUERY_THROW);
        s.printTitleRows = QString();
        s.printTitleColumns = QString();
        if (pa->getPrintTitleRows()) {
            const auto r = pa->getTitleRows();
            s.printTitleRows = QStringLiteral("$%1:$%2").arg(r.StartRow + 1).arg(r.EndRow + 1);
        }
        if (pa->getPrintTitleColumns()) {
            const auto r = pa->getTitleColumns();
            s.printTitleColumns =
                QStringLiteral("$%1:$%2").arg(columnLetters(r.StartColumn), columnLetters(r.EndColumn));
        }
        s.printHeadings = get(v, "PrintHeaders", false);
        s.printGridlines = get(v, "PrintGrid", false);
        s.printComments =
            get(v, "PrintAnnotations", false) ? page_code::CommentsAtEnd : page_code::NoComments;
        return s;
    });
}

std::optional<bool> Workbook::isSheetVisible(const QString& sheetName) const {
    return guardedValue<bool>(session_, [&] {
        bool visible = true;
        propsOf(d_->sheet(sheetName))->getPropertyValue(A("IsVisible")) >>= visible;
        return visible;
    });
}

Status Workbook::setSheetVisible(const QString& sheetName, bool visible) {
    return guarded(session_, QStringLiteral("シートの表示を切り替えられません。"),
                   [&] { propsOf(d_->sheet(sheetName))->setPropertyValue(A("IsVisible"), Any(visible)); });
}

}  // namespace kx::office
