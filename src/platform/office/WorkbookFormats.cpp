// Number formats, fills, grid lines, font sizes and column fits of ranges.
#include "platform/office/RangeText.h"
#include "platform/office/Workbook.h"
#include "platform/office/WorkbookState.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertyState.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XSheetCellRangeContainer.hpp>
#include <com/sun/star/table/BorderLine2.hpp>
#include <com/sun/star/table/BorderLineStyle.hpp>
#include <com/sun/star/table/TableBorder2.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>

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

namespace {

// The book's key of a format code, added when the book has none yet.
sal_Int32 formatKey(const Reference<util::XNumberFormats>& nf, const QString& format) {
    // The empty locale keeps the code as written in the saved file.
    lang::Locale loc;
    // Passing false asks for the exact code only. queryKey gives -1 when the book lacks it, so a
    // code already there is reused rather than added again.
    const sal_Int32 key = nf->queryKey(ou(format), loc, false);
    return key >= 0 ? key : nf->addNew(ou(format), loc);
}

}  // namespace

// The range is resolved before the format table is reached, so a wrong range throws before any
// format code is added to the book.
Status Workbook::setNumberFormat(const QString& sheetName, const QString& rangeText, const QString& format) {
    return guarded(session_, QStringLiteral("表示形式を設定できません。"), [&] {
        auto r = d_->range(sheetName, rangeText);
        Reference<util::XNumberFormats> nf =
            Reference<util::XNumberFormatsSupplier>(d_->doc, UNO_QUERY_THROW)->getNumberFormats();
        propsOf(r)->setPropertyValue(A("NumberFormat"), Any(formatKey(nf, format)));
    });
}

QString Workbook::numberFormat(const QString& sheetName, const QString& cell) const {
    // Any failure, whether of the range, the key or the format lookup, ends as an empty string
    // through value_or.
    return guardedValue<QString>(
               session_,
               [&] {
                   sal_Int32 key = 0;
                   propsOf(d_->range(sheetName, cell))->getPropertyValue(A("NumberFormat")) >>= key;
                   Reference<util::XNumberFormats> nf =
                       Reference<util::XNumberFormatsSupplier>(d_->doc, UNO_QUERY_THROW)->getNumberFormats();
                   rtl::OUString code;
                   nf->getByKey(key)->getPropertyValue(A("FormatString")) >>= code;
                   return qs(code);
               })
        .value_or(QString());
}

// Indexes run from 1 to 56 and map to palette[index - 1]. For example, 1 reads the first entry,
// while 0 and 57 give no colour.
std::optional<quint32> paletteRgb(int colorIndex) {
    // The workbook format's default 56-colour palette.
    static const quint32 palette[56] = {
        0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
        0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
        0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
        0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
        0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
        0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};
    if (colorIndex < 1 || colorIndex > 56) return std::nullopt;
    return palette[colorIndex - 1];
}

Status Workbook::setFillColorIndex(const QString& sheetName, const QString& rangeText, int colorIndex) {
    // The index is checked before the engine is called, so a bad index fails with its number in
    // the message and nothing is set.
    const auto rgb = paletteRgb(colorIndex);
    if (!rgb)
        return Status::failure(QStringLiteral("色番号が正しくありません。") + QString::number(colorIndex));
    return setFillRgb(sheetName, rangeText, *rgb);
}

Status Workbook::setFillRgb(const QString& sheetName, const QString& rangeText, quint32 rgb) {
    return guarded(session_, QStringLiteral("塗りつぶしを設定できません。"), [&] {
        propsOf(d_->range(sheetName, rangeText))
            ->setPropertyValue(A("CellBackColor"), Any(static_cast<sal_Int32>(rgb & 0xFFFFFF)));
    });
}

namespace {

// The ranges of each distinct value, in the order the values first come.
template <class Value, class Item, class ValueOf, class RangeOf>
std::vector<std::pair<Value, QStringList>> groupRanges(const std::vector<Item>& items, ValueOf valueOf,
                                                       RangeOf rangeOf) {
    // The search is linear over the groups found so far. For items A1 with value 1, B1 with 2 and
    // C1 with 1, it gives [(1, [A1, C1]), (2, [B1])].
    std::vector<std::pair<Value, QStringList>> groups;
    for (const Item& item : items) {
        const Value v = valueOf(item);
        auto at = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == v; });
        if (at == groups.end()) at = groups.insert(groups.end(), {v, {}});
        at->second << rangeOf(item);
    }
    return groups;
}

// Many ranges of one sheet as one object of the engine, so that a property
// is set on all of them by one call. Throws when a range is wrong.
Reference<beans::XPropertySet> rangeSet(const WorkbookState& d, const QString& sheetName,
                                        const QStringList& texts) {
    // The sheet index is narrowed to sal_Int16, the type of CellRangeAddress's sheet field. The
    // sheet name is looked up even when every text parses.
    const auto sheetIndex = static_cast<sal_Int16>(d.sheetIndex(sheetName));
    std::vector<table::CellRangeAddress> addresses;
    addresses.reserve(size_t(texts.size()));
    for (const QString& text : texts) {
        // Plain A1 texts are read here; anything else the engine reads.
        const auto pos = parseRangeText(text);
        // A text that does not parse goes through d.range, which throws for a wrong range, so no
        // address is left out silently.
        addresses.push_back(pos ? table::CellRangeAddress(sheetIndex, pos->firstCol, pos->firstRow,
                                                          pos->lastCol, pos->lastRow)
                                : addressOf(d.range(sheetName, text)));
    }
    auto factory = Reference<lang::XMultiServiceFactory>(d.doc, UNO_QUERY_THROW);
    Reference<sheet::XSheetCellRangeContainer> all(
        factory->createInstance(A("com.sun.star.sheet.SheetCellRanges")), UNO_QUERY_THROW);
    // The false argument keeps the addresses as given instead of merging adjoining ranges.
    all->addRangeAddresses(
        Sequence<table::CellRangeAddress>(addresses.data(), static_cast<sal_Int32>(addresses.size())), false);
    return propsOf(all);
}

}  // namespace

Status Workbook::setFills(const QString& sheetName, const std::vector<RangeFill>& fills) {
    return guarded(session_, QStringLiteral("塗りつぶしを設定できません。"), [&] {
        // With no fills nothing is looked up, so even an unknown sheet name succeeds.
        if (fills.empty()) return;
        // All ranges of one colour are filled by one call of the engine; every
        // range is looked at before anything is filled.
        const auto groups = groupRanges<quint32>(
            fills, [](const RangeFill& f) { return f.rgb & 0xFFFFFF; },
            [](const RangeFill& f) { return f.range; });
        std::vector<Reference<beans::XPropertySet>> sets;
        for (const auto& g : groups)
            sets.push_back(rangeSet(*d_, sheetName, g.second));
        // The hold is made only after every range set exists and lasts just for the property
        // calls.
        HeightHold hold(d_->doc);
        for (size_t i = 0; i < groups.size(); ++i)
            sets[i]->setPropertyValue(A("CellBackColor"), Any(static_cast<sal_Int32>(groups[i].first)));
    });
}

Status Workbook::setNumberFormats(const QString& sheetName, const std::vector<RangeFormat>& formats) {
    return guarded(session_, QStringLiteral("表示形式を設定できません。"), [&] {
        if (formats.empty()) return;
        const auto groups = groupRanges<QString>(
            formats, [](const RangeFormat& f) { return f.format; },
            [](const RangeFormat& f) { return f.range; });
        Reference<util::XNumberFormats> nf =
            Reference<util::XNumberFormatsSupplier>(d_->doc, UNO_QUERY_THROW)->getNumberFormats();
        // keys[i] and sets[i] are filled in the order of groups, so index i pairs each format with
        // its own ranges.
        std::vector<sal_Int32> keys;
        std::vector<Reference<beans::XPropertySet>> sets;
        for (const auto& g : groups) {
            keys.push_back(formatKey(nf, g.first));
            sets.push_back(rangeSet(*d_, sheetName, g.second));
        }
        for (size_t i = 0; i < groups.size(); ++i)
            sets[i]->setPropertyValue(A("NumberFormat"), Any(keys[i]));
    });
}

Status Workbook::setGridLines(const QString& sheetName, const QStringList& ranges) {
    return guarded(session_, QStringLiteral("罫線を引けません。"), [&] {
        // All ranges are resolved first, so a wrong one throws before any border is drawn.
        std::vector<Reference<beans::XPropertySet>> targets;
        for (const QString& r : ranges)
            targets.push_back(propsOf(d_->range(sheetName, r)));
        table::BorderLine2 line;
        line.Color = 0;
        line.LineStyle = table::BorderLineStyle::SOLID;
        line.LineWidth = 26;  // 1/100 mm: the thin line of the workbook formats
        line.OuterLineWidth = 26;
        table::TableBorder2 grid;
        // The outer edges and the inner horizontal and vertical lines all get the same line, so
        // every cell of each range is boxed.
        grid.TopLine = grid.BottomLine = grid.LeftLine = grid.RightLine = line;
        grid.HorizontalLine = grid.VerticalLine = line;
        // Each line is marked valid so that the engine applies it; a line left invalid would be
        // skipped.
        grid.IsTopLineValid = grid.IsBottomLineValid = grid.IsLeftLineValid = grid.IsRightLineValid = true;
        grid.IsHorizontalLineValid = grid.IsVerticalLineValid = true;
        HeightHold hold(d_->doc);
        for (const auto& t : targets)
            t->setPropertyValue(A("TableBorder2"), Any(grid));
    });
}

Workbook::CellEdges Workbook::cellEdges(const QString& sheetName, const QString& cell) const {
    return guardedValue<CellEdges>(session_,
                                   [&] {
                                       auto p = propsOf(d_->range(sheetName, cell));
                                       // An edge counts as drawn only when the property reads as a
                                       // BorderLine2 and either width is above zero. A failed read
                                       // counts as not drawn.
                                       auto drawn = [&](const char* name) {
                                           table::BorderLine2 l;
                                           return (p->getPropertyValue(A(name)) >>= l) &&
                                                  (l.LineWidth > 0 || l.OuterLineWidth > 0);
                                       };
                                       return CellEdges{drawn("TopBorder2"), drawn("BottomBorder2"),
                                                        drawn("LeftBorder2"), drawn("RightBorder2")};
                                   })
        .value_or(CellEdges{});
}

std::optional<quint32> Workbook::fillRgb(const QString& sheetName, const QString& cell) const {
    auto v = guardedValue<std::optional<quint32>>(session_, [&]() -> std::optional<quint32> {
        auto p = propsOf(d_->range(sheetName, cell));
        // It starts as true, so a property that does not read as bool is taken as no fill.
        bool transparent = true;
        p->getPropertyValue(A("IsCellBackgroundTransparent")) >>= transparent;
        if (transparent) return std::nullopt;
        sal_Int32 c = -1;
        p->getPropertyValue(A("CellBackColor")) >>= c;
        // A colour that is negative or unreadable (c stays -1) is reported as no fill.
        if (c < 0) return std::nullopt;
        return static_cast<quint32>(c);
    });
    // The nested optional is flattened, so a failed call and an unfilled cell both give nullopt.
    return v ? *v : std::nullopt;
}

Status Workbook::setFontSize(const QString& sheetName, const QString& rangeText, double points) {
    return guarded(session_, QStringLiteral("文字の大きさを設定できません。"), [&] {
        // The check is written negated so that NaN fails as well, since NaN > 0 is false. So 0 and
        // 410 are refused and 409 is kept.
        if (!(points > 0 && points <= 409))
            throw LayerError{QStringLiteral("文字の大きさが正しくありません。")};
        auto p = propsOf(d_->range(sheetName, rangeText));
        // The height is stored as a float, and the same value goes to the Latin, Asian and complex
        // scripts so that every kind of text changes.
        const Any h(static_cast<float>(points));
        p->setPropertyValue(A("CharHeight"), h);
        p->setPropertyValue(A("CharHeightAsian"), h);
        p->setPropertyValue(A("CharHeightComplex"), h);
    });
}

Status Workbook::useBookFont(const QString& sheetName, const QString& rangeText) {
    return guarded(session_, QStringLiteral("文字の書体を設定できません。"), [&] {
        Reference<beans::XPropertyState> state(d_->range(sheetName, rangeText), UNO_QUERY_THROW);
        // The three scripts and five parts give 15 names, such as "CharFontName" with "" and
        // "CharFontNameAsian". Each is reset to its default, dropping any font set directly on the
        // range.
        for (const char* script : {"", "Asian", "Complex"})
            for (const char* part :
                 {"CharFontName", "CharFontStyleName", "CharFontFamily", "CharFontCharSet", "CharFontPitch"})
                state->setPropertyToDefault(A((QByteArray(part) + script).constData()));
    });
}

Status Workbook::autofitColumns(const QString& sheetName) {
    return guarded(session_, QStringLiteral("列幅を調整できません。"), [&] {
        auto s = d_->sheet(sheetName);
        const auto used = usedRange(sheetName);
        // A sheet with no used range is left as it is and still succeeds.
        if (!used) return;
        Reference<table::XCellRange> r(s, UNO_QUERY_THROW);
        // The range always starts at column 0 and row 0. For example, a used range ending at
        // column 3 fits columns 0 to 3.
        Reference<table::XColumnRowRange> crr(r->getCellRangeByPosition(0, 0, used->lastCol, used->lastRow),
                                              UNO_QUERY_THROW);
        propsOf(crr->getColumns())->setPropertyValue(A("OptimalWidth"), Any(true));
    });
}

}  // namespace kx::office
