// The menu's launches and its way out, each in a death test: the program
// ends there, and what it left behind is read afterwards.

#include "launcher/rkamenu/MenuTestSupport.h"

#include "shared/startup/ReturnTable.h"
#include "shared/ui/ClickableLabel.h"
#include "shared/ui/Form.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <optional>

using namespace kx;

namespace {

using test::MenuTest;

// Reads the whole file and slices it, so a file shorter than offset plus length gives a short or
// empty array and the comparison fails instead of reading past the end.
QByteArray bytesAt(const QString& path, int offset, int length) {
    return test::readBytes(path).mid(offset, length);
}

// Slot 1 of a return table: state, caller, started program.
QByteArrayList slotOne(const QString& folder) {
    // The folder is joined without a separator, so callers pass folders that already end in one,
    // as analysis() and tools() do.
    const QString path = folder + QStringLiteral("MODORI.DAT");
    return {bytesAt(path, startup::modori::kStateOffset, startup::modori::kStateWidth),
            bytesAt(path, startup::modori::kRetOffset, startup::modori::kIdWidth),
            bytesAt(path, startup::modori::kRunOffset, startup::modori::kIdWidth)};
}

// Each case runs on a new data folder, so the menu never finds an RKAMENU.PRM or return table from
// an earlier case, and every launch is a first start.
TEST_F(MenuTest, EachEntryStartsItsProgramOnAFirstStart) {
    // Per entry: the control the key script clicks, the program it must start, the RKAMENU.PRM the
    // menu leaves, and the byte it writes at offset 939 of F0SysCmRKA.KXS.
    const struct {
        const char* control;
        const char* target;
        QByteArray prm;
        char kind;
    } cases[] = {
        {"cmdRKADFMT", "RKADFMT", "0106", '1'},
        {"cmdRKADFMTB", "RKADFMT", "0126", '2'},
        {"cmdXASPAGE", "XASPAGE", "0236", '\0'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        test::TempAppData fresh;
        installStubs({QStringLiteral("RKADFMT"), QStringLiteral("XASPAGE"), QStringLiteral("RKAGATE")});
        // The program must end with code 0. A return from playKeys would instead exit with 3 in
        // runMenu. The empty pattern accepts any stderr.
        EXPECT_EXIT(runMenu(QStringLiteral("@") + QString::fromLatin1(c.control)),
                    ::testing::ExitedWithCode(0), "");
        EXPECT_EQ(messagesOf(fresh), QStringList{});
        const QString target = QString::fromLatin1(c.target);
        EXPECT_EQ(test::startedPrograms(fresh.analysis()), QStringList{target});
        EXPECT_EQ(test::readBytes(fresh.analysis() + QStringLiteral("RKAMENU.PRM")), c.prm);
        EXPECT_EQ(bytesAt(fresh.analysis() + QStringLiteral("F0SysCmRKA.KXS"), 939, 1),
                  QByteArray(1, c.kind));
        // Program ids sit in the table padded with blanks to 8 bytes, e.g. "RKADFMT" becomes
        // "RKADFMT " and "XASPAGE" becomes "XASPAGE ".
        const QByteArray padded = QByteArray(c.target).leftJustified(8, ' ');
        for (const QString& folder : {fresh.analysis(), fresh.tools()}) {
            // Both the analysis and the tools folder must carry the same slot 1: state "YUK",
            // caller "RKAMENU " and the padded target.
            EXPECT_EQ(slotOne(folder), (QByteArrayList{"YUK", "RKAMENU ", padded})) << folder.toStdString();
            EXPECT_EQ(test::readBytes(folder + QStringLiteral("MENU.DAT")), QByteArray("RKAMENU\r\n"));
        }
        // Only RKADFMT launches are held to a full reference table; the other entries are checked
        // on slot 1 alone.
        if (target == QStringLiteral("RKADFMT")) {
            EXPECT_EQ(
                test::readBytes(fresh.analysis() + QStringLiteral("MODORI.DAT")),
                test::readBytes(QStringLiteral(SUITE_TEST_DATA_DIR "/modori_menu_started_rkadfmt.DAT")));
        }
    }
}

// The marked entry and the picture come from RKAMENU.PRM; leaving writes the
// picture back and keeps the stored entry as its bytes stand.
TEST_F(MenuTest, StartAndLeave) {
    // Per case: the PRM bytes before the start (nullopt for no file), the entry shown as marked,
    // the picture shown, and the PRM bytes after Escape. Traced: "0129" marks cmdRKADFMTB but
    // shows picture 6 and leaves "0126"; "02" shows picture 6 and leaves "02 6"; with no file the
    // menu writes "   6".
    const struct {
        std::optional<QByteArray> file;
        const char* marked;
        int picture;
        QByteArray after;
    } cases[] = {
        {std::nullopt, "none", 6, "   6"},
        {QByteArray("0122"), "cmdRKADFMTB", 2, "0122"},
        {QByteArray("0129"), "cmdRKADFMTB", 6, "0126"},
        {QByteArray("012\0", 4), "cmdRKADFMTB", 6, "0126"},
        {QByteArray("0\0\0"
                    "4xyz",
                    7),
         "none", 4,
         QByteArray("0\0\0"
                    "4xyz",
                    7)},
        {QByteArray("ab12"), "none", 2, "ab12"},
        {QByteArray("012x"), "cmdRKADFMTB", 6, "0126"},
        {QByteArray("02"), "none", 6, "02 6"},
        {QByteArray("010-"), "cmdRKADFMT", 6, "0106"},
    };
    // The program folder belongs to the fixture, so the stub is installed once for all cases.
    installStubs({QStringLiteral("RKAGATE")});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after.toStdString());
        test::TempAppData fresh;
        QDir().mkpath(fresh.analysis());
        // RKAGATE is registered as RKAMENU's caller, so leaving the menu must start RKAGATE, as
        // the last check of each case requires.
        ASSERT_TRUE(
            startup::modori::set(fresh.analysis(), QStringLiteral("RKAGATE"), QStringLiteral("RKAMENU")));
        const QString prm = fresh.analysis() + QStringLiteral("RKAMENU.PRM");
        if (c.file) test::writeBytes(prm, *c.file);
        const QString state =
            QStringLiteral("marked %1, picture %2").arg(QString::fromLatin1(c.marked)).arg(c.picture);
        // The child's state is lost when it exits, so the callback prints what it saw to stderr.
        // The death test's pattern then requires exactly the marked entry and picture this case
        // expects.
        EXPECT_EXIT(runMenu(QStringLiteral("Escape"),
                            [](rkamenu::FRM_RKAMENU1* form) {
                                QString marked = QStringLiteral("none");
                                // An entry counts as marked only when its label is bold and its
                                // text is pure blue; if no label matches, "none" is reported.
                                for (auto* l : form->findChildren<ui::ClickableLabel*>())
                                    if (l->font().bold() &&
                                        l->palette().color(QPalette::WindowText) == QColor(0, 0, 255))
                                        marked = l->objectName();
                                std::fputs(QStringLiteral("marked %1, picture %2")
                                               .arg(marked)
                                               .arg(form->picture())
                                               .toUtf8()
                                               .constData(),
                                           stderr);
                            }),
                    ::testing::ExitedWithCode(0), state.toStdString());
        EXPECT_EQ(messagesOf(fresh), QStringList{});
        EXPECT_EQ(test::readBytes(prm), c.after);
        EXPECT_EQ(test::startedPrograms(fresh.analysis()), QStringList{QStringLiteral("RKAGATE")});
    }
}

// form->close() runs in the callback, before any key is played. The "@imgN1(4)" click never takes
// effect, so the default picture 6 is stored.
TEST_F(MenuTest, TheFramesCloseLeavesAsEscapeDoesAndAPictureChosenIsKept) {
    installStubs({QStringLiteral("RKAGATE")});
    ASSERT_TRUE(
        startup::modori::set(appData.analysis(), QStringLiteral("RKAGATE"), QStringLiteral("RKAMENU")));
    EXPECT_EXIT(runMenu(QStringLiteral("@imgN1(4)"), [](rkamenu::FRM_RKAMENU1* form) { form->close(); }),
                ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(messagesOf(appData), QStringList{});
    EXPECT_EQ(test::startedPrograms(appData.analysis()), QStringList{QStringLiteral("RKAGATE")});
    EXPECT_EQ(test::readBytes(appData.analysis() + QStringLiteral("RKAMENU.PRM")), QByteArray("   6"));
    // STARTED.LOG is removed so the second run's check sees only its own launches.
    QFile::remove(appData.analysis() + QStringLiteral("STARTED.LOG"));

    // This time picture 4 is clicked before Escape, and the PRM keeps "   4".
    EXPECT_EXIT(runMenu(QStringLiteral("@imgN1(4) Escape")), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(test::readBytes(appData.analysis() + QStringLiteral("RKAMENU.PRM")), QByteArray("   4"));
    EXPECT_EQ(test::startedPrograms(appData.analysis()), QStringList{QStringLiteral("RKAGATE")});
}

TEST_F(MenuTest, LeavingWithNoCallerRegisteredStartsNothing) {
    installStubs({QStringLiteral("RKAGATE")});
    EXPECT_EXIT(runMenu(QStringLiteral("Escape")), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(messagesOf(appData), QStringList{});
    // No caller was registered in the return table, so Escape must end the program without
    // starting anything.
    EXPECT_EQ(test::startedPrograms(appData.analysis(), 1, 500), QStringList{});
}

// A file that cannot be written: a folder stands in its place.
void folderInPlaceOf(const QString& path) {
    // The file is replaced by a directory of the same name, so any attempt to write it fails.
    QFile::remove(path);
    QDir().mkpath(path);
}

// A launch that cannot store its hand-over, or whose program is missing,
// says why and goes back to the menu's caller; nothing else is started.
TEST_F(MenuTest, AFailedLaunchHandsBack) {
    const QString tools = appData.tools();
    const QString analysis = appData.analysis();
    // The message text is built from the folder whose file could not be written, so each case can
    // expect a message naming exactly that folder.
    const auto folderMessage = [](const QString& folder) {
        return QStringLiteral("実行に必要なフォルダ(") + folder +
               QStringLiteral(") が見つかりません\r処理続行不可能");
    };
    const struct {
        const char* name;
        const char* control;
        std::function<void()> spoil;
        QString message;
    } cases[] = {
        {"no program", "@cmdXASPAGE", [] {}, QStringLiteral("ｴﾗｰ53:XASPAGEがありません")},
        {"tools token", "@cmdXASMRGE", [&] { folderInPlaceOf(tools + QStringLiteral("MENU.DAT")); },
         folderMessage(tools)},
        {"analysis token", "@cmdXASMRGE", [&] { folderInPlaceOf(analysis + QStringLiteral("MENU.DAT")); },
         folderMessage(analysis)},
        {"tools table", "@cmdXASMRGE", [&] { folderInPlaceOf(tools + QStringLiteral("MODORI.DAT")); },
         folderMessage(tools)},
        {"full table", "@cmdRKADFMT",
         [&] {
             // 255 further registrations fill the analysis table, so RKADFMT's launch cannot store
             // its own entry.
             for (int i = 0; i < 255; ++i)
                 ASSERT_TRUE(
                     startup::modori::set(analysis, QStringLiteral("XASLIST"), QStringLiteral("P%1").arg(i)));
         },
         folderMessage(analysis)},
        {"kind", "@cmdRKADFMTB", [&] { folderInPlaceOf(analysis + QStringLiteral("F0SysCmRKA.KXS")); },
         folderMessage(analysis)},
    };
    installStubs({QStringLiteral("RKAGATE"), QStringLiteral("RKADFMT"), QStringLiteral("XASMRGE")});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's data folder is shared by all cases, so each case starts from a cleared
        // table holding only the RKAGATE-to-RKAMENU entry.
        ASSERT_TRUE(startup::modori::clear(analysis));
        ASSERT_TRUE(startup::modori::set(analysis, QStringLiteral("RKAGATE"), QStringLiteral("RKAMENU")));
        QFile::remove(analysis + QStringLiteral("STARTED.LOG"));
        // The spoiling runs in the child after the menu is shown and before the click, so start-up
        // itself still succeeds.
        EXPECT_EXIT(runMenu(QString::fromLatin1(c.control), [&c](rkamenu::FRM_RKAMENU1*) { c.spoil(); }),
                    ::testing::ExitedWithCode(0), "");
        EXPECT_EQ(messagesOf(appData), QStringList{c.message});
        EXPECT_EQ(test::startedPrograms(analysis), QStringList{QStringLiteral("RKAGATE")});
        // Directories planted by the child persist on disk; removing them keeps them out of the
        // next case.
        for (const QString& file :
             {QStringLiteral("MENU.DAT"), QStringLiteral("MODORI.DAT"), QStringLiteral("F0SysCmRKA.KXS")})
            for (const QString& folder : {analysis, tools})
                if (QFileInfo(folder + file).isDir()) QDir(folder + file).removeRecursively();
    }
}

// Two full press-and-release pairs are posted on the same entry before any is handled. The menu
// must still start XASLIST only once.
TEST_F(MenuTest, ASecondClickOnTheWayDoesNothing) {
    installStubs({QStringLiteral("XASLIST")});
    EXPECT_EXIT(
        runMenu(QString(),
                [](rkamenu::FRM_RKAMENU1* form) {
                    // Both clicks wait in the queue while the first is served.
                    QWidget* entry = form->launchLabels[5];
                    const QPointF at = QRectF(entry->rect()).center();
                    for (int i = 0; i < 2; ++i) {
                        QCoreApplication::postEvent(
                            entry, new QMouseEvent(QEvent::MouseButtonPress, at, entry->mapToGlobal(at),
                                                   Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
                        QCoreApplication::postEvent(
                            entry, new QMouseEvent(QEvent::MouseButtonRelease, at, entry->mapToGlobal(at),
                                                   Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
                    }
                    // Lets the posted clicks be handled; the first one's launch ends the program.
                    ui::letEventsRun(1);
                }),
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(messagesOf(appData), QStringList{});
    EXPECT_EQ(test::startedPrograms(appData.analysis(), 2, 2000), QStringList{QStringLiteral("XASLIST")});
}

// A menu is already shown in this process when the child starts a second one. The second must
// report that the system is running and end with code 0, while the first stays registered and
// visible.
TEST_F(MenuTest, ASecondMenuEndsAndLeavesTheFirstAlone) {
    rkamenu::FRM_RKAMENU1* first = rkamenu::showMenu();
    ASSERT_TRUE(first);
    EXPECT_EXIT(runMenu(QStringLiteral("Escape")), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(messagesOf(appData), QStringList{QStringLiteral("システムは、すでに起動されています")});
    EXPECT_EQ(rkamenu::menuForm(), first);
    EXPECT_TRUE(first->isVisible());
}

}  // namespace
