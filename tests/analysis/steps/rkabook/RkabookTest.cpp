// The result-book step in-process: the name box filled from the record and
// from the save dialog, F12's checks and hand-over by analysis kind, ESC, and
// the parameters saved as a template.

#include "support/StepTestSupport.h"

#include "analysis/params/TemplatePicker.h"
#include "analysis/steps/rkabook/FRM_RKABOOK1.h"
#include "platform/app/Clock.h"
#include "platform/ui/FileDialogSeam.h"
#include "shared/controls/ImText.h"
#include "shared/paths/Paths.h"
#include "shared/ui/KeyScript.h"

#include <gtest/gtest.h>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

using namespace kx;
using namespace kx::rkabook;

namespace {

// Each test opens a fresh result-book step on the record from record(). The shared step fixture
// supplies home, appData, messages, handedTo and the record path; this fixture adds the record
// itself and the template save.
class Rkabook : public test::StepTest {
protected:
    void SetUp() override {
        StepTest::SetUp();
        // Source 1 of record() is written into the documents folder, so that folder is made first.
        // Bare names typed in the box are matched against source 1 there.
        QDir().mkpath(home.documents());
    }
    // Source 1 lies in the documents folder, source 2 elsewhere.
    typAnalysisParam record() const {
        typAnalysisParam p;
        SP_Param_Init(p);
        // Format "1" is stored as it stands. The cases below vary only the analysis kind and the
        // typed name.
        p.strSprFormatS = QStringLiteral("1");
        p.strSprGaiFnam[1] = home.documents() + QStringLiteral("/名簿.xls");
        p.strSprGaiFnam[2] = appData.root() + QStringLiteral("/明細.xls");
        // The stored name is what the box must show on open, as checked by the first test.
        p.strSprOutBokN = QStringLiteral("前回");
        // Both sources exist on disk with placeholder bytes. The F12 cases compare typed names
        // with these two paths.
        test::writeBytes(p.strSprGaiFnam[1], "book");
        test::writeBytes(p.strSprGaiFnam[2], "book");
        return p;
    }
    // Each call builds a new form that the caller owns. A case loop therefore gets a clean screen
    // every pass.
    std::unique_ptr<FRM_RKABOOK1> open(const typAnalysisParam& p) { return openStep<FRM_RKABOOK1>(p); }
    // Saves through the picker under name (empty: the picker is cancelled).
    void saveTemplate(FRM_RKABOOK1& s, const QString& name) {
        // This is queued before the click. The click opens the picker, and the zero-delay timer
        // fires from inside the picker's event loop, where the form is already shown.
        QTimer::singleShot(0, [this, name] {
            FRM_TEMPLATE& form = FRM_TEMPLATE::instance();
            if (name.isEmpty()) {
                form.reject();
                return;
            }
            form.txtSyosiki->setText(name);
            // The picker asks a question on F8, and it is answered Ok in advance so the save goes
            // ahead.
            messages.answer(ui::Answer::Ok);
            QTest::keyClick(&form, Qt::Key_F8);
            // If F8 left the picker open, it is rejected here so that click() returns and the test
            // cannot hang.
            if (form.isVisible()) form.reject();
        });
        s.cmdTeplate->click();
    }
};

}  // namespace

TEST_F(Rkabook, TheNameBoxOpensWithTheStoredName) {
    auto s = open(record());
    EXPECT_EQ(s->txtOtFname->text(), QStringLiteral("前回"));
    EXPECT_EQ(s->txtOtFname->typingLimit(), 0);
    EXPECT_TRUE(s->txtOtFname->hasFocus());
}

TEST_F(Rkabook, F12ChecksStoresAndStartsTheRunOfTheKind) {
    // The refusal for a blank name carries no icon. The refusal for a name clashing with a source
    // is critical (see the icon check below).
    const QString blank = QStringLiteral("指定してください");
    const QString source = QStringLiteral("外部データのファイルと同じファイル名は指定できません");
    // An empty message means F12 goes through. In that case, started is the program handed to and
    // stored is the name the written record holds. Kind "1" hands to RKADRUN and any other kind,
    // empty included, to RKARRUN. Typed names are trimmed before they are compared or stored. A
    // name is refused when it resolves to a source: by its absolute path, through "x/..", as a
    // bare name in the documents folder, or without ".xls".
    const struct {
        const char* name;
        QString typed;
        const char* kind;
        QString message;  // empty: goes through
        const char* started;
        QString stored;
    } cases[] = {
        {"blanks", QStringLiteral("   "), "2", blank, "", {}},
        {"a bare name, RFM", QStringLiteral("報告"), "2", {}, "RKARRUN", QStringLiteral("報告")},
        {"a bare name, decile", QStringLiteral("報告"), "1", {}, "RKADRUN", QStringLiteral("報告")},
        {"a bare name, kind 3", QStringLiteral("報告"), "3", {}, "RKARRUN", QStringLiteral("報告")},
        {"a bare name, no kind", QStringLiteral("報告"), "", {}, "RKARRUN", QStringLiteral("報告")},
        {"blanks around a path",
         QStringLiteral(" /x/結果.xls "),
         "2",
         {},
         "RKARRUN",
         QStringLiteral("/x/結果.xls")},
        {"a folder that does not exist",
         QStringLiteral("無い/結果"),
         "2",
         {},
         "RKARRUN",
         QStringLiteral("無い/結果")},
        {"source 2 by its absolute path", appData.root() + QStringLiteral("/明細.xls"), "2", source, "", {}},
        {"source 2 through a detour", appData.root() + QStringLiteral("/x/../明細.xls"), "2", source, "", {}},
        {"source 1 by its bare name", QStringLiteral("名簿.xls"), "1", source, "", {}},
        {"source 1 without its extension", QStringLiteral(" 名簿"), "2", source, "", {}},
        {"source 1 as a relative path", QStringLiteral("./名簿.xls"), "2", source, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        handedTo.clear();
        // The kind is set before the step opens, so the step sees it from the start.
        SysCm::strAnaKind = QString::fromLatin1(c.kind);
        auto s = open(record());
        // A refused F12 must leave the record byte for byte as it was. The snapshot is taken
        // before anything is typed.
        const QByteArray before = test::readBytes(paramPath());
        s->txtOtFname->setText(c.typed);
        // Focus is moved off the box so that a refusal is seen to put it back there.
        s->cmdTeplate->setFocus();
        ASSERT_TRUE(ui::playKeys(QStringLiteral("F12")));
        if (!c.message.isEmpty()) {
            EXPECT_EQ(messages.texts(), QStringList{c.message});
            EXPECT_EQ(messages.shown().value(0).icon,
                      c.message == blank ? ui::Icon::None : ui::Icon::Critical);
            EXPECT_TRUE(s->txtOtFname->hasFocus());
            EXPECT_TRUE(handedTo.isEmpty());
            EXPECT_EQ(test::readBytes(paramPath()), before);
            EXPECT_TRUE(s->isVisible());
            continue;
        }
        // On failure, every message text shown is printed joined by '|'.
        EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join(u'|').toStdString();
        EXPECT_EQ(handedTo, QStringList{QString::fromLatin1(c.started)});
        // A name such as " /x/結果.xls " is stored as "/x/結果.xls". A folder that does not exist is
        // stored without complaint.
        EXPECT_EQ(written().strSprOutBokN, c.stored);
    }
}

TEST_F(Rkabook, EscapeGoesBackByKindWithoutWriting) {
    const struct {
        const char* kind;
        const char* started;
        bool byFrame;
    } cases[] = {{"1", "RKADOUT", false}, {"2", "RKARFMS", false}, {"1", "RKADOUT", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.byFrame ? " close button" : " Escape"));
        handedTo.clear();
        SysCm::strAnaKind = QString::fromLatin1(c.kind);
        auto s = open(record());
        const QByteArray before = test::readBytes(paramPath());
        // The box is edited before leaving, so an unchanged record proves ESC discards the typed
        // name.
        s->txtOtFname->setText(QStringLiteral("別名"));
        if (c.byFrame)
            test::closeByFrame(s.get());
        else
            ASSERT_TRUE(ui::playKeys(QStringLiteral("Escape")));
        EXPECT_EQ(handedTo, QStringList{QString::fromLatin1(c.started)});
        EXPECT_EQ(test::readBytes(paramPath()), before);
    }
}

// F9 opens a save dialog. What comes back goes into the box, and ".XLS" is appended unless the
// name already ends in ".xls" or ".csv". For example "/d/結果.xlsx" becomes "/d/結果.xlsx.XLS" and
// "/e/a.b" becomes "/e/a.b.XLS", while "/i/.xls" is kept as picked.
TEST_F(Rkabook, TheSaveDialogsNamesAndFolders) {
    auto s = open(record());
    // The dialogs are scripted: each request is recorded and answered with the path given to
    // choose(), or cancelled.
    ui::ScriptedFileDialogs dialogs;
    const struct {
        const char* picked;
        const char* boxText;
    } cases[] = {{"/a/結果", "/a/結果.XLS"},
                 {"/b/結果.xls", "/b/結果.xls"},
                 {"/c/結果.csv", "/c/結果.csv"},
                 {"/d/結果.xlsx", "/d/結果.xlsx.XLS"},
                 {"/e/a.b", "/e/a.b.XLS"},
                 {"/f/ab", "/f/ab.XLS"},
                 {"/h/a", "/h/a.XLS"},
                 {"/i/.xls", "/i/.xls"},
                 {"/g/長い名前の結果ブック", "/g/長い名前の結果ブック.XLS"}};
    // The picked folders exist: the next dialog starts in the folder of the
    // book named in the box.
    QTemporaryDir base;
    for (const char* folder : {"a", "b", "c", "d", "e", "f", "g", "h", "i"})
        ASSERT_TRUE(QDir(base.path()).mkpath(QString::fromLatin1(folder)));
    // The first dialog starts in the documents folder. Each later one starts in the folder of the
    // previous pick.
    QString folderBefore = home.documents();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picked);
        dialogs.choose({base.path() + QString::fromUtf8(c.picked)});
        ASSERT_TRUE(ui::playKeys(QStringLiteral("F9")));
        const ui::FileDialogRequest& r = dialogs.requests().constLast();
        EXPECT_EQ(r.kind, ui::FileDialogKind::Save);
        EXPECT_EQ(QDir::cleanPath(r.folder), QDir::cleanPath(folderBefore));
        EXPECT_TRUE(r.fileName.isEmpty());
        // The dialog gets neither a proposed name nor a default suffix. The ".XLS" is added by the
        // step after the pick.
        EXPECT_TRUE(r.defaultSuffix.isEmpty());
        EXPECT_EQ(s->txtOtFname->text(), base.path() + QString::fromUtf8(c.boxText));
        QString name;
        // The picked path is split so that folderBefore holds its folder, which is where the next
        // dialog is expected to start.
        SP_Path_Split(base.path() + QString::fromUtf8(c.picked), folderBefore, name);
    }
    // A cancelled dialog changes nothing, not even the next start folder.
    dialogs.cancel();
    // The box keeps the last pick, "/g/長い名前の結果ブック.XLS".
    s->cmdF9->click();
    EXPECT_EQ(s->txtOtFname->text(), base.path() + QStringLiteral("/g/長い名前の結果ブック.XLS"));
    dialogs.cancel();
    s->cmdF9->click();
    EXPECT_EQ(QDir::cleanPath(dialogs.requests().constLast().folder), QDir::cleanPath(base.path() + "/g/"));
    // A box naming a book in a folder that is gone: the folder last chosen.
    s->txtOtFname->setText(QStringLiteral("/no/such/folder/結果.XLS"));
    dialogs.cancel();
    s->cmdF9->click();
    // The box names "/no/such/folder", which does not exist, so the dialog falls back to "/g/",
    // the folder last chosen.
    EXPECT_EQ(QDir::cleanPath(dialogs.requests().constLast().folder), QDir::cleanPath(base.path() + "/g/"));
    // The count is nine picks plus the three cancelled dialogs, twelve requests in all.
    EXPECT_EQ(dialogs.requests().size(), static_cast<qsizetype>(std::size(cases)) + 3);
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(Rkabook, ParametersSavedAsATemplate) {
    // A record carries the time it was written: the template and the record
    // it is compared with are written at one moment, whatever the load.
    app::setFixedNow(QDateTime(QDate(2010, 5, 17), QTime(9, 30)));
    // The guard restores the real clock even when an assertion below returns early.
    const auto realClock = qScopeGuard([] { app::setFixedNow(std::nullopt); });
    auto s = open(record());
    const QByteArray before = test::readBytes(paramPath());
    // t1 is removed before the cancelled-picker check, so its absence afterwards proves nothing
    // was written.
    const QString t1 = appData.analysis() + QStringLiteral("t1.T01");
    const struct {
        const char* name;
        const char* box;
    } cases[] = {{"t1", " 新しい結果 "}, {"t2", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        s->txtOtFname->setText(QString::fromUtf8(c.box));
        saveTemplate(*s, QString::fromLatin1(c.name));
        // The whole record as read, with the name as the box shows it.
        typAnalysisParam expected = record();
        // The box's blanks are trimmed, so " 新しい結果 " is saved as "新しい結果".
        expected.strSprOutBokN = QString::fromUtf8(c.box).trimmed();
        QString to = appData.root() + QStringLiteral("/expected.T01"), result;
        // The expected template is written by the same writer at the same fixed moment, so the two
        // files can be compared byte for byte.
        SP_FileIo_Syori(QStringLiteral("WRT"), to, result, expected);
        ASSERT_EQ(result, QStringLiteral("OK"));
        EXPECT_EQ(test::readBytes(appData.analysis() + QString::fromLatin1(c.name) + QStringLiteral(".T01")),
                  test::readBytes(to));
        // Saving a template leaves the step's own record untouched, and the screen stays open.
        EXPECT_EQ(test::readBytes(paramPath()), before);
        EXPECT_TRUE(s->isVisible());
    }
    // A cancelled picker writes nothing.
    QFile::remove(t1);
    saveTemplate(*s, QString());
    EXPECT_FALSE(QFile::exists(t1));
    EXPECT_EQ(test::readBytes(paramPath()), before);
}

TEST_F(Rkabook, AMissingRecordOpensEmptyAndAFailedWriteStays) {
    // No record is written before this open, so the reader reports it cannot read and the box
    // starts empty.
    auto s = test::openStepAsStarted<FRM_RKABOOK1>();
    EXPECT_EQ(messages.shown().size(), 1);  // the reader's own message
    EXPECT_TRUE(s->txtOtFname->text().isEmpty());

    s->txtOtFname->setText(QStringLiteral("報告"));
    expectAFailedWriteStays(*s);
}
