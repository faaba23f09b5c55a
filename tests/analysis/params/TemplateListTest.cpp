/*
 * Tests TemplateList, which lists one kind of template file from a folder as numbered lines of the
 * form "0001 | date time |  name", narrows those lines by up to two words, and asks through
 * message boxes before a load, save or delete. Each test builds files with set modification times
 * in a temporary folder. It then drives load, display, grep, grepOff and the request methods. It
 * checks the returned Next step, the message texts, the status code and the files left on disk.
 * ScriptedMessages records every message shown and replies with the answer set before each call.
 */
#include "analysis/params/TemplateList.h"
#include "platform/ui/MessageBox.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace kx;
using Next = TemplateList::Next;
using Mode = TemplateList::GrepMode;

namespace {

// Writes a one-byte file, then sets its modification time, because the list orders and prints
// entries by that time; an ASSERT failure here returns only from this helper.
void makeTemplate(const QString& folder, const QString& fileName, const QDateTime& when) {
    const QString path = folder + fileName;
    test::writeBytes(path, "x");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}

QDateTime at(int m, int d, int h) { return QDateTime(QDate(2010, m, d), QTime(h, 0)); }

// b (newest), a, c (oldest), and files that are not templates of the kind.
struct PickerFolder {
    QTemporaryDir dir;
    // The trailing slash matters because paths are built by plain concatenation, here and in load.
    QString folder = dir.path() + "/";
    PickerFolder() {
        makeTemplate(folder, "b.T01", at(5, 3, 9));
        makeTemplate(folder, "a.T01", at(5, 1, 10));
        makeTemplate(folder, "c.T01", at(4, 1, 8));
        // Wrong suffix, lowercase extension, another kind, a bare name equal to the kind and an
        // extra suffix: none may be listed, and all are dated June so any that slipped in would
        // head the list.
        for (const char* other : {"d.T01x", "e.t01", "f.F01", "T01", "g.T01.bak"})
            makeTemplate(folder, other, at(6, 1, 0));
        // A directory named like a template must be skipped too.
        QDir().mkdir(folder + "h.T01");
    }
};

}  // namespace

TEST(TemplateList, ListsTheKindNewestFirstAndSortsByName) {
    PickerFolder f;
    TemplateList list;
    list.load(f.folder, "T01");
    // Newest first, numbered from 0001, with two spaces before each name.
    EXPECT_EQ(list.lines(), (QStringList{"0001 | 2010/05/03 09:00:00 |  b", "0002 | 2010/05/01 10:00:00 |  a",
                                         "0003 | 2010/04/01 08:00:00 |  c"}));
    EXPECT_EQ(TemplateList::nameOfLine(list.lines()[1]), "a");
    // "FNAME" orders names in reverse (c, b, a) and renumbers from 0001.
    list.display("FNAME");
    EXPECT_EQ(list.lines(), (QStringList{"0001 | 2010/04/01 08:00:00 |  c", "0002 | 2010/05/03 09:00:00 |  b",
                                         "0003 | 2010/05/01 10:00:00 |  a"}));
    list.display("FDATE");
    EXPECT_EQ(TemplateList::nameOfLine(list.lines()[0]), "b");

    // Another kind in the same run: nothing of the earlier list remains.
    list.load(f.folder, "F02");
    EXPECT_TRUE(list.lines().isEmpty());
    EXPECT_EQ(list.grep("", "", Mode::No), Next::Stay);
    EXPECT_TRUE(list.shown().isEmpty());
}

TEST(TemplateList, ListsAtMost900Files) {
    QTemporaryDir dir;
    for (int i = 0; i < 1000; ++i)
        test::writeBytes(dir.filePath(QStringLiteral("t%1.T01").arg(i)), "x");
    TemplateList list;
    list.load(dir.path() + "/", "T01");
    // 1000 files exist, but the list stops at 900 and its numbering ends at 0900.
    EXPECT_EQ(list.all().size(), 900);
    EXPECT_EQ(list.lines().size(), 900);
    EXPECT_EQ(list.lines().last().left(7), "0900 | ");
}

TEST(TemplateList, NarrowingMatches) {
    struct Case {
        QString name, w1, w2;
        Mode mode;
        bool match;
    };
    // Matching is a case- and width-sensitive substring test. An empty word matches anything, so
    // with Or an empty first word always matches. And needs both words.
    const QList<Case> cases = {
        {"売上2010", "売上", "", Mode::No, true},
        {"売上2010", "", "", Mode::No, true},
        {"ABC", "abc", "", Mode::No, false},
        {"ABC", "ＡＢＣ", "", Mode::No, false},
        {"売上2010", "売上", "2011", Mode::And, false},
        {"売上2010", "売上", "2010", Mode::And, true},
        {"売上2010", "", "2011", Mode::Or, true},
        {"売上2010", "仕入", "2011", Mode::Or, false},
        {"売上2010", "仕入", "2010", Mode::Or, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TemplateList::grepMatch(c.name, c.w1, c.w2, c.mode), c.match)
            << c.name.toStdString() << " / " << c.w1.toStdString() << " / " << c.w2.toStdString();
}

TEST(TemplateList, NarrowThenSortDeleteAndShowAllAgain) {
    PickerFolder f;
    makeTemplate(f.folder, "ab.T01", at(3, 1, 0));
    TemplateList list;
    list.load(f.folder, "T01");
    ui::ScriptedMessages messages;

    // And with an empty second word is refused with a message, keeps all 4 lines shown and moves
    // focus to the second word.
    EXPECT_EQ(list.grep(" a ", "", Mode::And), Next::FocusWord2);
    EXPECT_EQ(messages.texts(), QStringList{"条件を指定してください"});
    EXPECT_EQ(list.shown().size(), 4);

    // The word is trimmed, so " a " matches both "a" and "ab", kept in date order.
    EXPECT_EQ(list.grep(" a ", "", Mode::No), Next::Stay);
    EXPECT_EQ(list.lines(),
              (QStringList{"0001 | 2010/05/01 10:00:00 |  a", "0002 | 2010/03/01 00:00:00 |  ab"}));
    list.display("FNAME");
    EXPECT_EQ(TemplateList::nameOfLine(list.lines()[0]), "ab");

    // Hidden by the narrowing counts as absent.
    messages.clear();
    // "b" exists on disk but is hidden by the narrowing, so loading it is refused with a critical
    // message.
    EXPECT_EQ(list.requestLoad("b"), Next::FocusName);
    EXPECT_EQ(messages.texts(), QStringList{"テンプレートにありません"});
    EXPECT_EQ(messages.shown()[0].icon, ui::Icon::Critical);

    messages.answer(ui::Answer::Cancel);
    EXPECT_EQ(list.requestDelete("a"), Next::Stay);
    EXPECT_TRUE(QFile::exists(f.folder + "a.T01"));

    messages.answer(ui::Answer::Ok);
    // The name is trimmed before the file is removed, and its line leaves the narrowed list.
    EXPECT_EQ(list.requestDelete(" a "), Next::Stay);
    EXPECT_FALSE(QFile::exists(f.folder + "a.T01"));
    EXPECT_EQ(list.lines(), QStringList{"0001 | 2010/03/01 00:00:00 |  ab"});
    // Showing all again lists the remaining files newest first from 0001, not in the name order
    // chosen before.
    list.grepOff();
    EXPECT_EQ(list.lines(), (QStringList{"0001 | 2010/05/03 09:00:00 |  b", "0002 | 2010/04/01 08:00:00 |  c",
                                         "0003 | 2010/03/01 00:00:00 |  ab"}));

    // Deleting leaves a gap in the numbers until the next display.
    messages.answer(ui::Answer::Ok);
    list.requestDelete("c");
    EXPECT_EQ(list.lines(),
              (QStringList{"0001 | 2010/05/03 09:00:00 |  b", "0003 | 2010/03/01 00:00:00 |  ab"}));

    // Narrowing to nothing: showing all again does nothing.
    list.grep("zzz", "", Mode::No);
    list.grepOff();
    EXPECT_TRUE(list.lines().isEmpty());
}

TEST(TemplateList, LoadSaveAndCancel) {
    PickerFolder f;
    TemplateList list;
    list.load(f.folder, "T01");
    ui::ScriptedMessages messages;

    // Empty and all-space names are refused by all three requests before any confirmation, giving
    // six messages.
    for (const QString& blank : {QString(), QStringLiteral("   ")}) {
        EXPECT_EQ(list.requestLoad(blank), Next::FocusName);
        EXPECT_EQ(list.requestSave(blank), Next::FocusName);
        EXPECT_EQ(list.requestDelete(blank), Next::FocusName);
    }
    EXPECT_EQ(messages.texts(), QStringList(6, "設定して下さい"));

    messages.clear();
    messages.answer(ui::Answer::Cancel);
    EXPECT_EQ(list.requestLoad("a"), Next::Stay);
    EXPECT_EQ(list.status(), "NG");
    messages.answer(ui::Answer::Ok);
    // After Cancel gave "NG", this Ok gives "RE"; the leading space is trimmed from the chosen
    // name.
    EXPECT_EQ(list.requestLoad(" a"), Next::Close);
    EXPECT_EQ(messages.texts(), QStringList(2, "テンプレートから読み込みます。よろしいですか？"));
    EXPECT_EQ(list.status(), "RE");
    EXPECT_EQ(list.selectedName(), "a");

    // Saving does not look the name up: a new name is fine.
    messages.clear();
    messages.answer(ui::Answer::Ok);
    // Only the trailing ASCII space is trimmed, and the ideographic space inside the name is kept.
    EXPECT_EQ(list.requestSave("新しい　設定 "), Next::Close);
    EXPECT_EQ(messages.texts(), QStringList{"テンプレートに保存します。いいですか？"});
    EXPECT_EQ(list.status(), "WR");
    EXPECT_EQ(list.selectedName(), "新しい　設定");

    list.cancel();
    EXPECT_EQ(list.status(), "NG");
}

TEST(TemplateList, NamesThatCouldLeaveTheFolderAreRefused) {
    // Path separators, "..", control characters, wildcards, pipes, angle brackets and quotes are
    // refused before any confirmation, and the status stays "NG".
    for (const char* bad : {"../x", "a/b", "..", "a\\b", "x\ty", "a:b", "a*", "a?", "a|b", "<a>", "\"a\""}) {
        EXPECT_FALSE(TemplateList::isSafeName(QString::fromUtf8(bad))) << bad;
        TemplateList list;
        ui::ScriptedMessages messages;
        EXPECT_EQ(list.requestSave(QString::fromUtf8(bad)), Next::FocusName) << bad;
        EXPECT_EQ(messages.texts(), QStringList{"テンプレート名に使えない文字が含まれています"});
        EXPECT_EQ(list.status(), "NG");
    }
    // Inner dots, spaces and non-ASCII signs are allowed.
    for (const char* good : {"売上2010", "a.b", "名前 ①～"})
        EXPECT_TRUE(TemplateList::isSafeName(QString::fromUtf8(good)));
}
