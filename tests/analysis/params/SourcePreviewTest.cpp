/*
 * Tests the source preview helpers. SP_ListView_Preview fills a QTreeWidget and previewGrid from a
 * CSV file, and SP_Column_Names reads the titles into a caller's array starting at index 1.
 * SP_Column_Index looks up a title among a record's column names, and SP_Browse_Source puts a
 * chosen file into a line edit. The helpers at the top read header and row texts back out of the
 * view, so each test compares plain string lists. Files are written in CP932 into temporary
 * folders or copied from fixtures.
 */
#include "analysis/params/AnalysisParam.h"
#include "analysis/params/SourcePreview.h"
#include "platform/codec/Cp932.h"
#include "platform/ui/FileDialogSeam.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>
#include <QHeaderView>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace kx;

namespace {

QStringList headers(QTreeWidget& view) {
    QStringList out;
    for (int c = 0; c < view.columnCount(); ++c)
        out << view.headerItem()->text(c);
    return out;
}

// Each top-level item gives one row of texts across every column; cells the preview left unset
// read back as "".
QList<QStringList> rows(QTreeWidget& view) {
    QList<QStringList> out;
    for (int r = 0; r < view.topLevelItemCount(); ++r) {
        QStringList row;
        for (int c = 0; c < view.columnCount(); ++c)
            row << view.topLevelItem(r)->text(c);
        out << row;
    }
    return out;
}

QString writeCsv(const QTemporaryDir& dir, const QString& name, const QString& text) {
    const QString path = dir.filePath(name);
    test::writeBytes(path, codec::cp932::encodeLossy(text));
    return path;
}

}  // namespace

TEST(SourcePreview, TitledFileShowsTitlesAndFormatsDatesAfterTheFirstColumn) {
    QTemporaryDir dir;
    const QString path = test::copyFixture("preview_titled_dates.csv", dir.path());
    QTreeWidget view;
    // 30 caps the number of rows; "1" makes the first line the titles, and the Key00n names in
    // UserRole follow the column positions.
    SP_ListView_Preview(30, "1", &view, path);
    EXPECT_EQ(headers(view), (QStringList{"顧客番号", "購入日", "金額"}));
    EXPECT_EQ(view.headerItem()->data(0, Qt::UserRole).toString(), "Key001");
    EXPECT_EQ(view.headerItem()->data(2, Qt::UserRole).toString(), "Key003");
    // A date in column 1 stays as read; eight digits are not a date to format.
    EXPECT_EQ(rows(view),
              (QList<QStringList>{{"2010-05-04", "2010/05/03", "1000"}, {"A002", "20100503", "1,200"}}));
    // Both counts are 3 here: three lines read, including the title line, and three columns.
    EXPECT_EQ(previewGrid().intPrvGyoSu, 3);
    EXPECT_EQ(previewGrid().intPrvRetSu, 3);

    SP_ListView_Preview(30, "0", &view, path);
    EXPECT_EQ(headers(view), (QStringList{"1", "2", "3"}));
    // Without titles, the headers are numbered and the title line becomes the first of the three
    // rows.
    EXPECT_EQ(view.topLevelItemCount(), 3);
    // A limit of 2 cuts the preview to two rows.
    SP_ListView_Preview(2, "0", &view, path);
    EXPECT_EQ(view.topLevelItemCount(), 2);
}

TEST(SourcePreview, EveryColumnAsWideAsItsTitleAndValues) {
    QTemporaryDir dir;
    const QString path =
        writeCsv(dir, "p.csv",
                 QStringLiteral("購入金額（税込み・円）,会員番号,購入日\r\n12345678901234,1,2010/05/03\r\n"));
    QTreeWidget view;
    // The resize gives the view a real size before its columns are measured.
    view.resize(600, 300);
    SP_ListView_Preview(30, "1", &view, path);
    for (int c = 0; c < view.columnCount(); ++c) {
        EXPECT_GE(view.columnWidth(c), view.header()->sectionSizeHint(c)) << c;
        for (int r = 0; r < view.topLevelItemCount(); ++r)
            EXPECT_GT(view.columnWidth(c),
                      view.fontMetrics().horizontalAdvance(view.topLevelItem(r)->text(c)))
                << c;
    }
}

TEST(SourcePreview, FirstLineFixesTheWidth) {
    QTemporaryDir dir;
    // The first line has three fields, so every row has three columns: a short row is padded with
    // "", a long one is cut, and an LF alone also ends a line here.
    const QString path = writeCsv(dir, "w.csv", "a,b,c\r\n1\r\n1,2,3,4\nx\r\n");
    QTreeWidget view;
    SP_ListView_Preview(30, "0", &view, path);
    EXPECT_EQ(rows(view),
              (QList<QStringList>{{"a", "b", "c"}, {"1", "", ""}, {"1", "2", "3"}, {"x", "", ""}}));
}

// A quote left open at the end of an LF file swallowed the lines after it:
// the preview ends before its line. With CR LF ends it holds its line only.
TEST(SourcePreview, AQuoteLeftOpenEndsThePreviewBeforeItsLine) {
    QTemporaryDir dir;
    QTreeWidget view;
    SP_ListView_Preview(30, "0", &view, writeCsv(dir, "lf.csv", "a,b\n1,\"2\n3,4\n5,6\n"));
    EXPECT_EQ(rows(view), (QList<QStringList>{{"a", "b"}}));
    SP_ListView_Preview(30, "0", &view, writeCsv(dir, "crlf.csv", "a,b\r\n1,\"2\r\n3,4\r\n"));
    EXPECT_EQ(rows(view), (QList<QStringList>{{"a", "b"}, {"1", "2"}, {"3", "4"}}));
}

TEST(SourcePreview, OneTitleLineGivesHeadersOnly) {
    QTemporaryDir dir;
    const QString path = writeCsv(dir, "t.csv", "x,y\r\n");
    QTreeWidget view;
    SP_ListView_Preview(30, "1", &view, path);
    EXPECT_EQ(headers(view), (QStringList{"x", "y"}));
    EXPECT_EQ(view.topLevelItemCount(), 0);
}

TEST(SourcePreview, EmptyMissingOrUnreadableFileGivesNothing) {
    QTemporaryDir dir;
    // The three cases are an empty file, a path that does not exist, and a folder.
    const QStringList paths = {writeCsv(dir, "empty.csv", ""), dir.filePath("missing.csv"), dir.path()};
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        QTreeWidget view;
        // A good file is previewed first, so the checks show that a failed preview clears both the
        // old columns and the old rows.
        SP_ListView_Preview(30, "1", &view, writeCsv(dir, "old.csv", "p,q\r\n1,2\r\n"));
        SP_ListView_Preview(30, "1", &view, path);
        EXPECT_EQ(view.columnCount(), 0);
        EXPECT_EQ(view.topLevelItemCount(), 0);
        EXPECT_EQ(previewGrid().intPrvGyoSu, 0);

        // Index 0 is never used. The stale names and a count of 9 show the call resets them when
        // there is nothing to read.
        std::array<QString, 4> names = {"", "stale", "stale", "stale"};
        int count = 9;
        SP_Column_Names("1", path, count, names);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(names[1], "");
        EXPECT_EQ(names[3], "");
    }
}

TEST(SourcePreview, ColumnNames) {
    QTemporaryDir dir;
    // A quoted line break inside a title becomes a blank.
    const QString path = writeCsv(dir, "n.csv", "\"購入\n日\",金額,数量\r\n1,2,3\r\n");
    std::array<QString, 256> names;
    int count = 0;
    SP_Column_Names("1", path, count, names);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(names[1], "購入 日");
    EXPECT_EQ(names[3], "数量");
    // With "0", the names are generated as 列n, but the count still comes from the first line.
    SP_Column_Names("0", path, count, names);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(names[2], "列2");

    // More fields than the caller has room for: the first ones are taken.
    std::array<QString, 3> small;
    // An array of size 3 holds only indexes 1 and 2, so the count stops at 2.
    SP_Column_Names("0", path, count, small);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(small[2], "列2");

    QString wide;
    // Three hundred fields followed by a trailing comma; both the count and the names stop at 255.
    for (int i = 1; i <= 300; ++i)
        wide += QString::number(i) + ",";
    SP_Column_Names("1", writeCsv(dir, "wide.csv", wide + "\r\n"), count, names);
    EXPECT_EQ(count, 255);
    EXPECT_EQ(names[255], "255");
}

TEST(SourcePreview, ColumnIndexComparesExactly) {
    typAnalysisParam p;
    p.intSprGaiRetS[2] = 3;
    p.strSprGaiRetN[2][1] = "金額";
    p.strSprGaiRetN[2][2] = "Date";
    p.strSprGaiRetN[2][3] = "金額";
    p.strSprGaiRetN[2][4] = "beyond";
    struct Case {
        int side;
        QString title;
        int expected;
    };
    // A trailing blank, a change of case or full-width letters all give no match, as does index 4
    // beyond the count of 3. Side 1 has no names, and side 3 matches nothing.
    for (const Case& c : std::initializer_list<Case>{{2, "金額", 1},
                                                     {2, "Date", 2},
                                                     {2, "Date ", 0},
                                                     {2, "date", 0},
                                                     {2, "Ｄａｔｅ", 0},
                                                     {2, "beyond", 0},
                                                     {1, "金額", 0},
                                                     {3, "金額", 0}}) {
        EXPECT_EQ(SP_Column_Index(p, c.side, c.title), c.expected) << c.title.toStdString();
    }
}

TEST(SourcePreview, BrowseFillsTheBoxOnlyWhenAFileIsChosen) {
    // ScriptedFileDialogs records each request and answers it with a cancel or with the paths set
    // beforehand.
    ui::ScriptedFileDialogs dialogs;
    QLineEdit box;
    box.setText("/old/path.csv");
    dialogs.cancel();
    // Kind "2" asks for the CSV filter; cancelling leaves the box text as it was.
    SP_Browse_Source(&box, "2");
    EXPECT_EQ(box.text(), "/old/path.csv");
    ASSERT_EQ(dialogs.requests().size(), 1);
    EXPECT_EQ(dialogs.requests()[0].title, "ファイル読込");
    EXPECT_EQ(dialogs.requests()[0].kind, ui::FileDialogKind::OpenOne);
    EXPECT_EQ(dialogs.requests()[0].filters, (QList<ui::FileFilter>{{"カンマ区切り(CSV)", "*.CSV"}}));

    dialogs.choose({"/data/売上.xls"});
    // Kind "1" asks for the XLS filter, and the chosen path replaces the box text.
    SP_Browse_Source(&box, "1");
    EXPECT_EQ(box.text(), "/data/売上.xls");
    EXPECT_EQ(dialogs.requests()[1].filters[0].label, "エクセルブック(XLS)");

    dialogs.choose({"/data/x"});
    // An unknown kind opens the dialog with no filter at all.
    SP_Browse_Source(&box, "9");
    EXPECT_TRUE(dialogs.requests()[2].filters.isEmpty());
}
