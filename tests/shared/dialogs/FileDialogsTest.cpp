/*
 * Checks the SP_Dialog_* calls through ScriptedFileDialogs, which records each request's kind,
 * title, filters, folder, file name and suffix, and answers with scripted files or a cancel.
 * Results come back as "OK" or "NG", with the choice split into a folder and a name. The other
 * tests build the real QFileDialog through makeFileDialog to check its filters, letter case and
 * Japanese texts, and check how dialogStartFolder picks the folder a dialog opens in.
 */
#include "platform/ui/FileDialogSeam.h"
#include "shared/dialogs/FileDialogs.h"
#include "shared/paths/Paths.h"
#include "shared/ui/QtJapanese.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using kx::ui::FileDialogKind;
using kx::ui::FileFilter;

namespace {

// Returns the texts of the list's rows in order, for comparing against an expected list.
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
    // Nothing is scripted, so each of the five requests is recorded and answered as a cancel.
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

    // With one chosen file, folder keeps its trailing slash and name is the bare file name.
    dialogs.choose({"/data/books/a.xls"});
    kx::SP_Dialog_OpenList(&list, "", "", "*.xls", "xls", folder, name, result);
    EXPECT_EQ(result, "OK");
    EXPECT_EQ(folder, "/data/books/");
    EXPECT_EQ(name, "a.xls");

    // With several files, name is the folder without its slash followed by each file in the order
    // chosen, joined by NUL characters. Every full path is appended to the list, a.xls a second
    // time included.
    dialogs.choose({"/data/books/c.xls", "/data/books/a.xls", "/data/books/b.xls"});
    kx::SP_Dialog_OpenList(&list, "", "", "*.xls", "xls", folder, name, result);
    EXPECT_EQ(result, "OK");
    EXPECT_EQ(folder, "/data/books/");
    EXPECT_EQ(name,
              QStringLiteral("/data/books") + QChar(0) + "c.xls" + QChar(0) + "a.xls" + QChar(0) + "b.xls");
    EXPECT_EQ(items(list), (QStringList{"/data/old.xls", "/data/books/a.xls", "/data/books/c.xls",
                                        "/data/books/a.xls", "/data/books/b.xls"}));

    // A cancel gives NG but leaves folder from the earlier call and the list's five items
    // untouched.
    dialogs.cancel();
    kx::SP_Dialog_OpenList(&list, "", "", "*.xls", "xls", folder, name, result);
    EXPECT_EQ(result, "NG");
    EXPECT_EQ(folder, "/data/books/");
    EXPECT_EQ(list.count(), 5);
}

TEST(FileDialogs, OpenAndSaveSplitTheTrimmedChoice) {
    kx::ui::ScriptedFileDialogs dialogs;
    // Preset values show that a cancel writes neither folder nor name.
    QString folder = "keep/", name = "keep", result;
    dialogs.cancel();
    kx::SP_Dialog_Open("", "", "", "", folder, name, result);
    EXPECT_EQ(result, "NG");
    EXPECT_EQ(folder, "keep/");
    EXPECT_EQ(name, "keep");

    // The trailing ideographic space is trimmed from the choice, while the space inside the name
    // stays.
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
    // Of the five files, only the three ending in .xls in any letter case should be listed, not
    // d.csv or the file named xls with no dot.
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
    // The view's model fills in the background, so the rows are polled every 20 ms, for up to
    // about two seconds, until three appear.
    for (int tries = 0; tries < 100; ++tries) {
        QTest::qWait(20);
        listed.clear();
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < view->model()->rowCount(root); ++row)
            listed << view->model()->index(row, 0, root).data().toString();
        if (listed.size() >= 3) break;
    }
    // The rows are sorted first because the view's own order is not what is checked.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"B.XLS", "b.xls", "c.Xls"}));
    auto* combo = dialog->findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(combo, nullptr);
    // With HideNameFilterDetails the combo shows only the label as written, even though files
    // matched in either case.
    EXPECT_EQ(combo->itemText(0).trimmed(), "(*.XLS)");
}

TEST(FileDialogs, AnyCasePattern) {
    // Each letter becomes a bracket of both its cases, while wildcards, digits and kanji stay as
    // they are.
    EXPECT_EQ(kx::ui::anyCasePattern("*.XLS"), "*.[xX][lL][sS]");
    EXPECT_EQ(kx::ui::anyCasePattern("売上?.c1"), "売上?.[cC]1");
}

}  // namespace

// Qt's own dialog speaks Japanese whatever the locale, and opens beside the
// file already named; without one, in the documents folder.
TEST(FileDialogs, QtDialogInJapaneseBesideTheNamedFile) {
    // The Japanese translations must load first, or the label and button checks below would fail.
    ASSERT_TRUE(kx::ui::loadQtJapanese());
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("売上"));
    const QString folder = dir.filePath(QStringLiteral("売上"));
    const QString named = folder + QStringLiteral("/2010.csv");
    const struct {
        QString named, folder, expected;
    } starts[] = {
        {named, QString(), folder},                                      // the named file's folder
        {named + QStringLiteral("　"), dir.path(), folder},              // blanks round the name
        {QStringLiteral("/no/such/a.csv"), dir.path(), dir.path()},      // else the folder given
        {QStringLiteral("2010.csv"), QString(), kx::documentsFolder()},  // a bare name: no folder
        {QString(), QStringLiteral("/no/such"), kx::documentsFolder()},
    };
    for (const auto& s : starts)
        EXPECT_EQ(kx::dialogStartFolder(s.named, s.folder), s.expected) << s.named.toStdString();

    // For both an open and a save dialog, the folder found from the named file becomes the
    // dialog's directory.
    for (const FileDialogKind kind : {FileDialogKind::OpenOne, FileDialogKind::Save}) {
        kx::ui::FileDialogRequest request;
        request.kind = kind;
        request.folder = kx::dialogStartFolder(named);
        auto dialog = kx::ui::makeFileDialog(request);
        EXPECT_EQ(dialog->directory().absolutePath(), folder);
        QStringList texts;
        for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
            auto* label = dialog->findChild<QLabel*>(name);
            ASSERT_NE(label, nullptr) << name;
            texts << label->text();
        }
        auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
        ASSERT_NE(buttons, nullptr);
        for (QAbstractButton* b : buttons->buttons())
            texts << b->text();
        // Three labels and the dialog's two buttons are expected.
        ASSERT_EQ(texts.size(), 5);
        for (const QString& t : texts) {
            // A text counts as Japanese if any character is at or above U+3040, where the hiragana
            // block begins.
            const bool japanese =
                std::any_of(t.cbegin(), t.cend(), [](QChar c) { return c.unicode() >= 0x3040; });
            EXPECT_TRUE(japanese) << t.toStdString();
        }
    }
}
