#include "platform/ui/FileDialogSeam.h"
#include "shared/dialogs/FileDialogs.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

using kx::ui::FileDialogKind;
using kx::ui::FileFilter;

namespace {

QStringList items(const QListWidget& list) {
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out << list.item(i)->text();
    return out;
}

TEST(FileDialogs, TitlesFiltersAndKinds) {
    const QList<FileFilter> textFiles{{"(*.PRN)", "*.PRN"},
                                      {"(*.TXT)", "*.TXT"},
                                      {"(*.CSV)", "*.CSV"},
                                      {"(*.DAT)", "*.DAT"},
                                      {"全て", "*.*"}};
    const QList<FileFilter> csvFirst{{"(*.CSV)", "*.CSV"},
                                     {"(*.TXT)", "*.TXT"},
                                     {"(*.PRN)", "*.PRN"},
                                     {"(*.DAT)", "*.DAT"},
                                     {"全て", "*.*"}};
    kx::ui::ScriptedFileDialogs dialogs;
    QListWidget list;
    QString folder, name, result;
    kx::SP_Dialog_OpenList(&list, "/tmp", "", "", "", folder, name, result);
    kx::SP_Dialog_OpenList(&list, "/tmp", "", "*.xls", "xls", folder, name, result);
    kx::SP_Dialog_Open("/tmp", "a.csv", "", "csv", folder, name, result);
    kx::SP_Dialog_Save("/tmp", "book.XLS", "*.XLS", "XLS", folder, name, result);
    kx::SP_Dialog_Save("/tmp", "", "", "", folder, name, result);

    const auto& r = dialogs.requests();
    ASSERT_EQ(r.size(), 5);
    struct Expect {
        FileDialogKind kind;
        const char* title;
        QList<FileFilter> filters;
    };
    const Expect expected[] = {
        {FileDialogKind::OpenMany, "ファイル読込", textFiles},
        {FileDialogKind::OpenMany, "ファイル読込", {{"エクセルブック (*.xls)", "*.xls"}}},
        {FileDialogKind::OpenOne, "ファイル読込", csvFirst},
        {FileDialogKind::Save, "ファイル保存", {{"エクセルブック (*.XLS)", "*.XLS"}}},
        {FileDialogKind::Save, "ファイル保存", {{"()", ""}}},
    };
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(r[i].kind, expected[i].kind) << i;
        EXPECT_EQ(r[i].title, QString::fromUtf8(expected[i].title)) << i;
        EXPECT_EQ(r[i].filters, expected[i].filters) << i;
    }
    EXPECT_EQ(r[3].folder, "/tmp");
    EXPECT_EQ(r[3].fileName, "book.XLS");
    EXPECT_EQ(r[3].defaultSuffix, "XLS");
    EXPECT_EQ(result, "NG");  // every one cancelled
    EXPECT_EQ(list.count(), 0);
}

TEST(FileDialogs, OpenListAppendsEveryChosenFile) {
    kx::ui::ScriptedFileDialogs dialogs;
    QListWidget list;
    list.addItem("/data/old.xls");
    QString folder, name, result;

    dialogs.choose({"/data/books/a.xls"});
    kx::SP_Dialog_OpenList(&list, "", "", "*.xls", "xls", folder, name, result);
    EXPECT_EQ(result, "OK");
    EXPECT_EQ(folder, "/data/books/");
    EXPECT_EQ(name, "a.xls");

    dialogs.choose({"/data/books/c.xls", "/data/books/a.xls", "/data/books/b.xls"});
    kx::SP_Dialog_OpenList(&list, "", "", "*.xls", "xls", folder, name, result);
    EXPECT_EQ(result, "OK");
    EXPECT_EQ(folder, "/data/books/");
    EXPECT_EQ(name,
              QStringLiteral("/data/books") + QChar(0) + "c.xls" + QChar(0) + "a.xls" + QChar(0) + "b.xls");
    EXPECT_EQ(items(list), (QStringList{"/data/old.xls", "/data/books/a.xls", "/data/books/c.xls",
                                        "/data/books/a.xls", "/data/books/b.xls"}));

    dialogs.cancel();
    kx::SP_Dialog_OpenList(&list, "", "", "*.xls", "xls", folder, name, result);
    EXPECT_EQ(result, "NG");
    EXPECT_EQ(folder, "/data/books/");
    EXPECT_EQ(list.count(), 5);
}

TEST(FileDialogs, OpenAndSaveSplitTheTrimmedChoice) {
    kx::ui::ScriptedFileDialogs dialogs;
    QString folder = "keep/", name = "keep", result;
    dialogs.cancel();
    kx::SP_Dialog_Open("", "", "", "", folder, name, result);
    EXPECT_EQ(result, "NG");
    EXPECT_EQ(folder, "keep/");
    EXPECT_EQ(name, "keep");

    dialogs.choose({QStringLiteral("/home/u/売上 2010.csv　")});
    kx::SP_Dialog_Open("", "", "", "", folder, name, result);
    EXPECT_EQ(result, "OK");
    EXPECT_EQ(folder, "/home/u/");
    EXPECT_EQ(name, QStringLiteral("売上 2010.csv"));

    dialogs.choose({"/home/u/out.XLS"});
    kx::SP_Dialog_Save("", "", "*.XLS", "XLS", folder, name, result);
    EXPECT_EQ(result, "OK");
    EXPECT_EQ(name, "out.XLS");
}

// The dialog the product shows: the label as written, the pattern in either case.
TEST(FileDialogs, SaveFilterListsBothLetterCases) {
    QTemporaryDir dir;
    for (const char* f : {"b.xls", "B.XLS", "c.Xls", "d.csv", "xls"})
        kx::test::writeBytes(dir.filePath(f), "x");
    kx::ui::FileDialogRequest request;
    request.kind = FileDialogKind::Save;
    request.title = "ファイル保存";
    request.filters = {{"(*.XLS)", "*.XLS"}};
    request.folder = dir.path();
    auto dialog = kx::ui::makeFileDialog(request);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("ファイル保存"));
    EXPECT_TRUE(dialog->testOption(QFileDialog::HideNameFilterDetails));
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    dialog->show();

    auto* view = dialog->findChild<QListView*>("listView");
    ASSERT_NE(view, nullptr);
    QStringList listed;
    for (int tries = 0; tries < 100; ++tries) {
        QTest::qWait(20);
        listed.clear();
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < view->model()->rowCount(root); ++row)
            listed << view->model()->index(row, 0, root).data().toString();
        if (listed.size() >= 3) break;
    }
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"B.XLS", "b.xls", "c.Xls"}));
    auto* combo = dialog->findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->itemText(0).trimmed(), "(*.XLS)");
}

TEST(FileDialogs, AnyCasePattern) {
    EXPECT_EQ(kx::ui::anyCasePattern("*.XLS"), "*.[xX][lL][sS]");
    EXPECT_EQ(kx::ui::anyCasePattern("売上?.c1"), "売上?.[cC]1");
}

}  // namespace
