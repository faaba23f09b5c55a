// Column widths of the customer lists worked out from the values written.
#include "analysis/report/ListWidths.h"
#include "platform/office/Workbook.h"

#include <gtest/gtest.h>

namespace kx::report {
namespace {

int widthOf(std::initializer_list<office::CellValue> column) {
    ListWidths w(1);
    for (const office::CellValue& v : column)
        w.note(office::Row{v});
    return w.widths().at(0);
}

TEST(ListWidths, ValuesCountAsShown) {
    // Each pair must come out equally wide.
    const struct {
        const char* what;
        office::CellValue a, b;
    } same[] = {
        {"digits with separators", 1234567.0, QStringLiteral("1,234,567 ")},
        {"a negative amount", -1234.0, QStringLiteral("-1,234 ")},
        {"a fraction is rounded", 999.5, QStringLiteral("1,000 ")},
        {"three digits, no separator", 999.0, QStringLiteral("999 ")},
        {"a huge amount", 123456789012345.0, QStringLiteral("123,456,789,012,345 ")},
        {"half-width kana as narrow as ASCII", QStringLiteral("ｱｲｳｴﾞ"), QStringLiteral("abcde")},
        {"kanji as wide as full-width letters", QStringLiteral("顧客名"), QStringLiteral("ＡＢＣ")},
        {"a surrogate pair counts once", QStringLiteral("𠮷野"), QStringLiteral("吉野")},
        {"a date as written", QStringLiteral("2024/03/01"), QStringLiteral("0123456789")},
    };
    for (const auto& c : same)
        EXPECT_EQ(widthOf({c.a}), widthOf({c.b})) << c.what;

    // Wider in this order: none may be cut where the next one fits.
    const QString rising[] = {QStringLiteral("ﾔﾏﾀﾞ"),     QStringLiteral("abcd"),
                              QStringLiteral("ABCD"),     QStringLiteral("WMWM"),
                              QStringLiteral("山田太郎"), QStringLiteral("山田太郎 ")};
    for (std::size_t i = 1; i < std::size(rising); ++i)
        EXPECT_LE(widthOf({rising[i - 1]}), widthOf({rising[i]})) << rising[i].toStdString();
    EXPECT_LT(widthOf({QStringLiteral("abcd")}), widthOf({QStringLiteral("漢字漢字")}));
}

TEST(ListWidths, WidestValueOfEachColumnWithTheTitle) {
    ListWidths w(3);
    w.note({QStringLiteral("基準までの経過日数"), QStringLiteral("顧客名"), QString()});
    w.note({12.0, QStringLiteral("Customer 000123"), QString()});
    w.note({400.0, QStringLiteral("佐藤"), QString(), QStringLiteral("a cell past the last column")});
    const std::vector<int> widths = w.widths();
    ASSERT_EQ(widths.size(), 3u);
    EXPECT_EQ(widths[0],
              widthOf({QStringLiteral("基準までの経過日数")}));  // the title is wider than every value
    EXPECT_EQ(widths[1], widthOf({QStringLiteral("Customer 000123")}));
    EXPECT_EQ(widths[2], kDefaultColumnWidth);  // nothing written: the engine's default
    // A text longer than any column holds gets the widest column the engine makes.
    EXPECT_EQ(widthOf({QString(300, QChar(u'漢'))}), office::kMaxColumnWidth);
    // Twice the font, about twice the text.
    ListWidths big(1, 2 * kListFontPoints);
    big.note({QStringLiteral("漢字漢字漢字漢字")});
    const int normal = widthOf({QStringLiteral("漢字漢字漢字漢字")});
    EXPECT_GT(big.widths()[0], 2 * normal - 400);
}

}  // namespace
}  // namespace kx::report
