// The list's worked-out column widths against the engine's own fitting of
// the same values in the template's list sheet.
#include "analysis/report/CustomerList.h"
#include "analysis/report/ListWidths.h"
#include "analysis/report/SheetContent.h"
#include "analysis/report/TemplateDesign.h"
#include "platform/office/Session.h"
#include "platform/office/Workbook.h"
#include "support/OfficeTestEnv.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace kx::report {
namespace {

TEST(ListWidths, NeverNarrowerThanTheEngineFitsAndNotMuchWider) {
    QTemporaryDir dir;
    const QString copy = dir.filePath(kRfmTemplateName);
    // The template is copied so that the editable open and the changes below touch only the copy.
    ASSERT_TRUE(QFile::copy(QDir(QStringLiteral(SUITE_PROGRAM_DIR)).filePath(kRfmTemplateName), copy));
    office::Status st;
    auto book = office::Session::instance().open(copy, office::OpenMode::Editable, &st);
    ASSERT_TRUE(book) << st.error.toStdString();
    kx::test::OfficeEnvironment::noteEngine();
    const QString list = QStringLiteral("元シート"), fitted = QStringLiteral("fitted");

    auto q = [](const char16_t* t) { return office::CellValue(QString::fromUtf16(t)); };
    // A title row, then values that stress the width count: half-width kana, full-width and Greek
    // letters, symbols, long and negative numbers, and column 9 empty throughout.
    const office::Block rows = {
        {q(u"キー１"), q(u"RFMグループ"), q(u"基準までの経過日数"), q(u"累計購買額"), q(u"最終来店日"),
         q(u"顧客名"), q(u"ﾌﾘｶﾞﾅ"), q(u"住所"), q(u"コード"), q(u""), q(u"備考")},
        {q(u"00123"), q(u"A"), 12.0, 123456789012.0, q(u"2024/03/01"), q(u"山田太郎"), q(u"ﾔﾏﾀﾞ ﾀﾛｳ"),
         q(u"東京都千代田区1-2-3 ABCビル5F"), q(u"WWMM-@%#"), q(u""), q(u"x")},
        {q(u"ABCDEFGHIJKLMNOP"), q(u"X"), -4567.0, 1234567.0, q(u"2023/12/31"), q(u"Customer 000123"),
         q(u"ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄ"), q(u"大阪府"), q(u"wmwm&+<=>^~"), q(u""), q(u"①㈱※○×±½é")},
        {q(u"0"), q(u"E"), 0.0, 999.0, q(u""), q(u"ΑΒΓΔ Ωω"), q(u""), q(u"北海道"), q(u"Ii.,:;'|"), q(u""),
         q(u"")},
    };
    ASSERT_TRUE(book->setValues(list, office::CellPos{0, 0}, rows).ok);
    // Rows 1 to 3 of the days and amount columns get the list's number format, so the engine fits
    // them with their separators as printed.
    for (int col : {2, 3})
        ASSERT_TRUE(book->setNumberFormat(list, rangeName(1, col, 3, col), kListNumberFormat).ok);
    // The sheet is copied before any width is set. The engine fits the copy, and the original
    // takes the computed widths.
    ASSERT_TRUE(book->copySheet(list, fitted, 0).ok);
    ASSERT_TRUE(book->autofitColumns(fitted).ok);

    ListWidths widths(static_cast<int>(rows[0].size()));
    for (const office::Row& row : rows)
        widths.note(row);
    const std::vector<int> ours = widths.widths();
    ASSERT_TRUE(book->setColumnWidths(list, 0, ours).ok);
    for (int c = 0; c < static_cast<int>(ours.size()); ++c) {
        const auto mine = book->columnWidth(list, c);
        const auto engine = book->columnWidth(fitted, c);
        ASSERT_TRUE(mine && engine) << c;
        EXPECT_NEAR(*mine, ours[static_cast<std::size_t>(c)], 2) << c;  // kept in twips
        // The computed width must be at least the engine's fit and at most 1.6 times it plus 300.
        // For example, an engine width of 1000 allows up to 1900.
        EXPECT_GE(*mine, *engine) << "column " << c << " would cut its text";
        EXPECT_LE(*mine, *engine * 1.6 + 300) << "column " << c << " is far too wide";
    }
}

}  // namespace
}  // namespace kx::report
