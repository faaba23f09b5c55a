// The page setup's texts and codes read on our side, without the engine.
#include "platform/office/PageSettings.h"

#include <gtest/gtest.h>

using namespace kx::office;

namespace {

// Short forms are widened to a "$first:$last" range: a bare number or letter gives a one-line
// range, and lower-case letters become capitals. Empty text gives an empty string, not nullopt.
// Row 0, rows past 65536, columns past IV, reversed ranges, letters for rows and digits for
// columns all give nullopt.
TEST(PageSettingsText, PrintTitlesAreTakenInTheirShortFormsAndStoredInTheNormalOne) {
    const struct {
        const char* text;
        bool rows;
        std::optional<QString> normal;
    } cases[] = {
        {"$1:$2", true, QStringLiteral("$1:$2")},
        {"1:2", true, QStringLiteral("$1:$2")},
        {"$3", true, QStringLiteral("$3:$3")},
        {"", true, QString()},
        {"65536", true, QStringLiteral("$65536:$65536")},
        {"$0:$2", true, std::nullopt},
        {"65537", true, std::nullopt},
        {"3:2", true, std::nullopt},
        {"ZZ", true, std::nullopt},
        {"$A:$B", false, QStringLiteral("$A:$B")},
        {"A", false, QStringLiteral("$A:$A")},
        {"a:b", false, QStringLiteral("$A:$B")},
        {"IV", false, QStringLiteral("$IV:$IV")},
        {"ZZ", false, std::nullopt},
        {"IW", false, std::nullopt},
        {"B:A", false, std::nullopt},
        {"1:2", false, std::nullopt},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(c.rows ? normalTitleRows(text) : normalTitleColumns(text), c.normal) << c.text;
    }
}

// Each listed paper code maps to a size and back again in either orientation, because paperCodeOf
// is also called with width and height swapped. An unknown code or size gives nullopt. 36 points
// give 1270 and 1905 give 54 points, the same ratio of 1270/36 each way.
TEST(PageSettingsText, PaperCodesAndPoints) {
    for (const int code : {1, 5, 8, 9, 11, 12, 13}) {
        const auto size = paperSizeOf(code);
        ASSERT_TRUE(size) << code;
        EXPECT_EQ(paperCodeOf(size->width, size->height), code);
        EXPECT_EQ(paperCodeOf(size->height, size->width), code);
    }
    EXPECT_EQ(paperSizeOf(9)->width, 21000);
    EXPECT_EQ(paperSizeOf(13)->height, 25700);
    EXPECT_FALSE(paperSizeOf(70));
    EXPECT_FALSE(paperCodeOf(10000, 10000));
    EXPECT_EQ(pointsToHmm(36), 1270);
    EXPECT_NEAR(hmmToPoints(1905), 54.0, 1e-9);
}

}  // namespace
