/*
 * Turns the 27 typed record values into the office layer's page settings and back, and into and
 * out of the dialog's texts. settingsOf reads each value through textOf, numberOf, flagOf, codeOf
 * or zoomOf and keeps only values that are in range, for the flagged parts only. valuesOf builds
 * fresh typed values from what a sheet holds, but keeps the given value wherever the sheet holds
 * nothing or sameMeaning finds both alike, so an unchanged value goes back with its own type and
 * bytes. Both directions walk the same tables, which pair each Value with its PageSettings member.
 */
#include "tools/xaspage/PageValues.h"

#include <cmath>

namespace kx::xaspage {

using records::TypedValue;
namespace code = office::page_code;

namespace {

enum class Kind { Text, Points, Flag, Code, Zoom };

// Depends on the order of Value: everything up to RightFooter, the two title texts included, is
// text, and LeftMargin to FooterMargin are lengths. PrintComments, PrintQuality, Orientation,
// PaperSize, FirstPageNumber and Order fall to Code. Reordering the enum changes these kinds.
Kind kindOf(Value v) {
    if (v <= RightFooter) return Kind::Text;
    if (v <= FooterMargin) return Kind::Points;
    switch (v) {
        case PrintHeadings:
        case PrintGridlines:
        case CenterHorizontally:
        case CenterVertically:
        case Draft:
        case BlackAndWhite: return Kind::Flag;
        case Zoom: return Kind::Zoom;
        default: return Kind::Code;
    }
}

// Date, Text and Bool are not numbers here, so flagOf and zoomOf deal with Bool themselves.
bool isNumber(const TypedValue& v) {
    return v.type == TypedValue::I2 || v.type == TypedValue::I4 || v.type == TypedValue::R4 ||
           v.type == TypedValue::R8;
}

// The round trip through the engine's 1/100 mm moves a length by up to 0.015 pt.
constexpr double kPointSlack = 0.02;

const Value kTexts[] = {LeftHeader, CenterHeader, RightHeader, LeftFooter, CenterFooter, RightFooter};
// Index i here must name the same place as kTexts[i], because settingsOf and valuesOf walk both
// arrays with one counter.
std::optional<QString> office::HeaderFooterCodes::*const kTextParts[] = {
    &office::HeaderFooterCodes::headerLeft,   &office::HeaderFooterCodes::headerCenter,
    &office::HeaderFooterCodes::headerRight,  &office::HeaderFooterCodes::footerLeft,
    &office::HeaderFooterCodes::footerCenter, &office::HeaderFooterCodes::footerRight};

struct Length {
    Value value;
    std::optional<double> office::PageSettings::*field;
};
const Length kLengths[] = {
    {LeftMargin, &office::PageSettings::leftMargin},     {RightMargin, &office::PageSettings::rightMargin},
    {TopMargin, &office::PageSettings::topMargin},       {BottomMargin, &office::PageSettings::bottomMargin},
    {HeaderMargin, &office::PageSettings::headerMargin}, {FooterMargin, &office::PageSettings::footerMargin},
};

struct Flag {
    Value value;
    std::optional<bool> office::PageSettings::*field;
};
const Flag kCentring[] = {{CenterHorizontally, &office::PageSettings::centerHorizontally},
                          {CenterVertically, &office::PageSettings::centerVertically}};
const Flag kSheetFlags[] = {{PrintHeadings, &office::PageSettings::printHeadings},
                            {PrintGridlines, &office::PageSettings::printGridlines}};

// Matches the range firstPageNumber accepts from the dialog, so a value typed there always passes
// here.
bool validFirstPage(int n) { return n == code::Automatic || (n >= 1 && n <= 32767); }
bool validZoom(int z) { return z == code::FitToPages || (z >= 10 && z <= 400); }

}  // namespace

std::optional<QString> textOf(const TypedValue& v) {
    if (v.type != TypedValue::Text) return std::nullopt;
    return v.toText();
}

std::optional<double> numberOf(const TypedValue& v) {
    if (!isNumber(v)) return std::nullopt;
    const double d = v.toDouble();
    // A NaN or an infinite stored number reads as nothing, so no later comparison or conversion
    // ever sees it.
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

std::optional<bool> flagOf(const TypedValue& v) {
    // Any nonzero number is true too, so an I2 of 2 reads as true, while a Text value reads as
    // nothing.
    if (v.type == TypedValue::Bool) return v.toDouble() != 0;
    if (const auto n = numberOf(v)) return *n != 0;
    return std::nullopt;
}

std::optional<int> codeOf(const TypedValue& v) {
    const auto n = numberOf(v);
    // Only whole numbers within a billion either way, so the cast to int cannot overflow: 9.0
    // gives 9, while 2.5 and 3e9 give nothing.
    if (!n || std::floor(*n) != *n || std::abs(*n) > 1e9) return std::nullopt;
    return int(*n);
}

std::optional<int> zoomOf(const TypedValue& v) {
    // False means fit to pages; True has no zoom meaning and reads as nothing. Whether a
    // percentage is in range is left to validZoom.
    if (v.type == TypedValue::Bool) {
        if (v.toDouble() == 0) return code::FitToPages;
        return std::nullopt;
    }
    return codeOf(v);
}

TypedValue textValue(const QString& text) { return TypedValue::fromText(text); }
TypedValue pointsValue(double points) { return TypedValue::fromDouble(points); }
TypedValue flagValue(bool flag) { return TypedValue::fromBool(flag); }
TypedValue codeValue(int c) { return TypedValue::fromInt32(c); }
TypedValue zoomValue(int zoom) {
    // The inverse of zoomOf, so fit to pages is stored as False again and a round trip keeps the
    // same type.
    return zoom == code::FitToPages ? TypedValue::fromBool(false) : TypedValue::fromInt32(zoom);
}

// Starts from empty settings, so a member of a part that is not flagged, or one whose value fails
// its check, stays unset.
office::PageSettings settingsOf(const PageValues& v, const PartFlags& parts) {
    office::PageSettings s;
    if (parts[int(Part::Page)]) {
        // An empty optional compares unequal to both codes, so a missing or unreadable orientation
        // stays unset.
        if (const auto o = codeOf(v[Orientation]); o == code::Portrait || o == code::Landscape)
            s.orientation = o;
        // Any whole number passes, including a paper the dialog does not list.
        s.paperSize = codeOf(v[PaperSize]);
        if (const auto n = codeOf(v[FirstPageNumber]); n && validFirstPage(*n)) s.firstPageNumber = n;
        if (const auto o = codeOf(v[Order]); o == code::DownThenOver || o == code::OverThenDown) s.order = o;
        if (const auto z = zoomOf(v[Zoom]); z && validZoom(*z)) s.zoom = z;
    }
    if (parts[int(Part::Margins)]) {
        for (const Length& l : kLengths)
            if (const auto p = numberOf(v[l.value]); p && *p >= 0) s.*(l.field) = p;
        for (const Flag& f : kCentring)
            s.*(f.field) = flagOf(v[f.value]);
    }
    if (parts[int(Part::HeaderFooter)]) {
        for (int i = 0; i < 6; ++i)
            s.headerFooter.*(kTextParts[i]) = textOf(v[kTexts[i]]);
    }
    if (parts[int(Part::Sheet)]) {
        if (const auto t = textOf(v[PrintTitleRows])) s.printTitleRows = office::normalTitleRows(*t);
        if (const auto t = textOf(v[PrintTitleColumns])) s.printTitleColumns = office::normalTitleColumns(*t);
        for (const Flag& f : kSheetFlags)
            s.*(f.field) = flagOf(v[f.value]);
        if (const auto c = codeOf(v[PrintComments]);
            c == code::NoComments || c == code::CommentsAtEnd || c == code::CommentsAsDisplayed)
            s.printComments = c;
    }
    return s;
}

// A worked case: margins as I2 54 and R8 54.01 differ by 0.01, which is below kPointSlack, so they
// are alike. An empty value never matches a filled one, because its reading is nothing.
bool sameMeaning(Value which, const TypedValue& a, const TypedValue& b) {
    if (a == b) return true;
    switch (kindOf(which)) {
        case Kind::Text: {
            auto x = textOf(a), y = textOf(b);
            // Title ranges are compared after normalTitleRows or normalTitleColumns, so two
            // spellings of the same rows count as alike.
            if (x && y && which == PrintTitleRows)
                x = office::normalTitleRows(*x), y = office::normalTitleRows(*y);
            if (x && y && which == PrintTitleColumns)
                x = office::normalTitleColumns(*x), y = office::normalTitleColumns(*y);
            return x && y && *x == *y;
        }
        case Kind::Points: {
            const auto x = numberOf(a), y = numberOf(b);
            return x && y && std::abs(*x - *y) < kPointSlack;
        }
        case Kind::Flag: {
            const auto x = flagOf(a), y = flagOf(b);
            return x && y && *x == *y;
        }
        case Kind::Code: {
            const auto x = codeOf(a), y = codeOf(b);
            return x && y && *x == *y;
        }
        case Kind::Zoom: {
            const auto x = zoomOf(a), y = zoomOf(b);
            return x && y && *x == *y;
        }
    }
    return false;
}

PageValues valuesOf(const office::PageSettings& s, const PageValues& given) {
    // Places the sheet does not report stay Empty; Draft, BlackAndWhite and PrintQuality are never
    // put.
    PageValues fresh;
    auto put = [&](Value v, const std::optional<TypedValue>& t) {
        if (t) fresh[v] = *t;
    };
    auto text = [](const std::optional<QString>& t) {
        return t ? std::optional<TypedValue>(textValue(*t)) : std::nullopt;
    };
    auto flag = [](const std::optional<bool>& f) {
        return f ? std::optional<TypedValue>(flagValue(*f)) : std::nullopt;
    };
    auto num = [](const std::optional<int>& c) {
        return c ? std::optional<TypedValue>(codeValue(*c)) : std::nullopt;
    };
    put(PrintTitleRows, text(s.printTitleRows));
    put(PrintTitleColumns, text(s.printTitleColumns));
    for (int i = 0; i < 6; ++i)
        put(kTexts[i], text(s.headerFooter.*(kTextParts[i])));
    for (const Length& l : kLengths)
        if (const auto p = s.*(l.field)) put(l.value, pointsValue(*p));
    for (const Flag& f : kSheetFlags)
        put(f.value, flag(s.*(f.field)));
    for (const Flag& f : kCentring)
        put(f.value, flag(s.*(f.field)));
    put(PrintComments, num(s.printComments));
    put(Orientation, num(s.orientation));
    put(PaperSize, num(s.paperSize));
    put(FirstPageNumber, num(s.firstPageNumber));
    put(Order, num(s.order));
    // Through zoomValue, so fit to pages comes back as False and matches a stored False byte for
    // byte.
    if (s.zoom) put(Zoom, zoomValue(*s.zoom));

    PageValues out;
    for (int i = 0; i < kValueCount; ++i) {
        const bool held = fresh[i].type != TypedValue::Empty;
        // For example, a given R8 54.0 with a sheet reading of 54.01 keeps the given value, while
        // a reading of 72 replaces it with pointsValue(72).
        out[i] = !held || sameMeaning(Value(i), given[i], fresh[i]) ? given[i] : fresh[i];
    }
    return out;
}

// 72 pt gives 2.54 cm, shown as "2.5".
QString centimetresText(double points) { return QString::number(points * 2.54 / 72.0, 'f', 1); }

std::optional<double> marginPoints(const QString& text) {
    bool ok = false;
    const double cm = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(cm) || cm < 0) return std::nullopt;
    // A typed "2.54" gives 72 pt. Surrounding spaces are ignored, and the isfinite check turns
    // away non-finite results.
    return cm * 72.0 / 2.54;
}

std::optional<int> zoomPercent(const QString& text) {
    bool ok = false;
    // toInt rejects a decimal such as "50.5", so it reads as nothing, not as 50.
    const int z = text.trimmed().toInt(&ok);
    if (!ok || z < 10 || z > 400) return std::nullopt;
    return z;
}

std::optional<int> firstPageNumber(const QString& text) {
    const QString t = text.trimmed();
    // The word "自動" is tested before the number parse, because it would fail as a number.
    if (t == kAutomatic) return code::Automatic;
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok || n < 1 || n > 32767) return std::nullopt;
    return n;
}

QString firstPageText(int c) { return c == code::Automatic ? kAutomatic : QString::number(c); }

const std::array<PaperChoice, 7>& paperChoices() {
    static const std::array<PaperChoice, 7> papers{{{8, QStringLiteral("A3")},
                                                    {9, QStringLiteral("A4")},
                                                    {11, QStringLiteral("A5")},
                                                    {12, QStringLiteral("B4 (JIS)")},
                                                    {13, QStringLiteral("B5 (JIS)")},
                                                    {1, QStringLiteral("レター")},
                                                    {5, QStringLiteral("リーガル")}}};
    return papers;
}

QString paperName(int c) {
    for (const PaperChoice& p : paperChoices())
        if (p.code == c) return p.name;
    // Unlisted codes still get a name that shows the code, so a paper read from a sheet is never
    // lost from the display.
    return QStringLiteral("その他 (%1)").arg(c);
}

bool marginsFit(double left, double right, int paperCode, bool landscape) {
    const auto size = office::paperSizeOf(paperCode);
    // A paper whose size is unknown is let through, not rejected.
    if (!size) return true;
    const int width = landscape ? size->height : size->width;
    // The sum must be strictly below the width, which is taken from the height when landscape;
    // margins that exactly fill the width do not fit.
    return office::pointsToHmm(left + right) < width;
}

}  // namespace kx::xaspage
