// The first start: the real RKAINIT, offscreen, with a stub start screen,
// in a home of its own; and the launcher's Exec line over awkward folders.

#include "support/Fixtures.h"
#include "support/ProgramRun.h"
#include "support/stubs/StubPrograms.h"

#include "launcher/rkainit/inst_sub_2.h"
#include "shared/startup/ReturnTable.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSettings>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <string>

using namespace kx;

namespace {

// Each path is put in double quotes. A quote, dollar, backquote or backslash gets a backslash,
// which is then doubled as a string escape, so a"b becomes a\\"b and one backslash becomes four. A
// percent sign is doubled.
TEST(DesktopLauncher, ExecQuotesAndEscapesTheProgramPath) {
    const struct {
        const char* path;
        const char* exec;
    } cases[] = {
        {"/opt/kx/RKAINIT", R"("/opt/kx/RKAINIT")"},
        {"/opt/ぺけろ様 a/RKAINIT", R"("/opt/ぺけろ様 a/RKAINIT")"},
        {R"(/o/a"b$c`d/RKAINIT)", R"("/o/a\\"b\\$c\\`d/RKAINIT")"},
        {R"(/o/a\b/RKAINIT)", R"("/o/a\\\\b/RKAINIT")"},
        {"/o/100%/RKAINIT", R"("/o/100%%/RKAINIT")"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rkainit::execValue(QString::fromUtf8(c.path)), QString::fromUtf8(c.exec)) << c.path;
}

class FirstStart : public ::testing::Test {
protected:
    void SetUp() override {
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        // A Desktop folder is there by default, so both launchers are expected; the tests that
        // remove it check the other case.
        QDir().mkpath(home.home() + QStringLiteral("/Desktop"));
        // The real RKAINIT from the build is copied in, so it runs from a folder of its own.
        install(programs.path());
    }
    static void install(const QString& folder) {
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(SUITE_PROGRAM_DIR "/RKAINIT"), folder + QStringLiteral("/RKAINIT")));
    }
    // The temporary home's variables, plus APPDATA pointing at the temporary data root that
    // RKAINIT fills.
    QList<std::pair<QString, QString>> environment() const {
        QList<std::pair<QString, QString>> env = home.environment();
        env << std::pair{QStringLiteral("APPDATA"), appData.root()};
        return env;
    }
    // Runs RKAINIT to its end within 60 seconds, returns the messages it logged and expects exit
    // code 0.
    QStringList run(const QString& folder) {
        int code = -1;
        const QStringList messages = test::runProgramToEnd(folder + QStringLiteral("/RKAINIT"),
                                                           appData.root() + QStringLiteral("/messages.log"),
                                                           environment(), 60000, &code);
        EXPECT_EQ(code, 0);
        return messages;
    }
    QString applicationsLauncher() const {
        return home.home() + QStringLiteral("/.local/share/applications/") + rkainit::kLauncherName;
    }
    QString desktopLauncher() const {
        return home.home() + QStringLiteral("/Desktop/") + rkainit::kLauncherName;
    }
    // Every file under the temporary APPDATA and home but the stub's log, with its bytes.
    QMap<QString, QByteArray> files() const {
        // A snapshot that shows a later start wrote nothing. STARTED.LOG is left out because the
        // stub adds to it each time it starts.
        QMap<QString, QByteArray> all;
        for (const QString& root : {appData.root(), home.home()}) {
            QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString f = it.next();
                if (!f.endsWith(QStringLiteral("STARTED.LOG"))) all.insert(f, test::readBytes(f));
            }
        }
        return all;
    }

    QTemporaryDir programs;
    test::TempAppData appData;
    test::TempHome home;
};

TEST_F(FirstStart, MakesTheFoldersAndTheLaunchersOnceThenGoesToTheStartScreen) {
    ASSERT_FALSE(test::installStub(programs.path(), QStringLiteral("RKAGATE")).isEmpty());
    {
        // Under umask 022, the launchers below are expected with mode 0755.
        const test::WithUmask mask(022);
        EXPECT_EQ(run(programs.path()), QStringList{});
    }
    // Each record is checked by its size and its first bytes only.
    for (const QString& record : {appData.analysis() + QStringLiteral("F0SysCmRKA.KXS"),
                                  appData.tools() + QStringLiteral("F0SysCmXAS.KXS")}) {
        const QByteArray bytes = test::readBytes(record);
        EXPECT_EQ(bytes.size(), 4033) << record.toStdString();
        EXPECT_TRUE(bytes.startsWith(test::hex("02 00 01 00") + "LPT")) << record.toStdString();
    }
    const QByteArray entry = test::readBytes(applicationsLauncher());
    // Both launchers have the same bytes; the expected text has %1 for the program folder.
    EXPECT_EQ(test::readBytes(desktopLauncher()), entry);
    const QString folder = programs.path();
    EXPECT_EQ(QString::fromUtf8(entry),
              QStringLiteral("[Desktop Entry]\nType=Application\nName=ぺけろ様RFM\n"
                             "Comment=ぺけろ様RFM\nExec=\"%1/RKAINIT\"\nPath=%1\n"
                             "Icon=%1/kxsuite.png\nTerminal=false\nCategories=Office;\n")
                  .arg(folder));
    // Both launchers are executable and must pass desktop-file-validate.
    for (const QString& launcher : {applicationsLauncher(), desktopLauncher()}) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(launcher).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0755u);
        QProcess validate;
        validate.start(QStringLiteral("/usr/bin/desktop-file-validate"), {launcher});
        ASSERT_TRUE(validate.waitForFinished());
        EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
    }
    const QSettings settings(home.home() + QStringLiteral("/.config/Kxmarn.conf"), QSettings::IniFormat);
    // This setting marks the first start as done, which is why the second run below makes nothing.
    EXPECT_EQ(settings.value(QStringLiteral("RKAINIT/Done")).toString(), QStringLiteral("1"));
    EXPECT_EQ(test::startedPrograms(appData.analysis()), QStringList{QStringLiteral("RKAGATE")});

    // A later start, after the user deleted both launchers: nothing is made again.
    QFile::remove(applicationsLauncher());
    // After both launchers are removed, a second run must recreate neither and change no file;
    // only the stub's log gains a second start.
    QFile::remove(desktopLauncher());
    const QMap<QString, QByteArray> before = files();
    EXPECT_EQ(run(programs.path()), QStringList{});
    EXPECT_EQ(test::startedPrograms(appData.analysis(), 2), (QStringList{"RKAGATE", "RKAGATE"}));
    EXPECT_EQ(files(), before);
}

// The launchers are made as the user's other new files are: those the
// umask lets read them may run them, nobody else.
TEST_F(FirstStart, TheLaunchersFollowTheUmask) {
    ASSERT_FALSE(test::installStub(programs.path(), QStringLiteral("RKAGATE")).isEmpty());
    {
        // Umask 027 removes every permission for others, so the launchers come out as 0750.
        const test::WithUmask mask(027);
        EXPECT_EQ(run(programs.path()), QStringList{});
    }
    for (const QString& launcher : {applicationsLauncher(), desktopLauncher()}) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(launcher).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0750u) << launcher.toStdString();
    }
}

TEST_F(FirstStart, WithoutADesktopOnlyTheApplicationsMenuGetsTheLauncher) {
    ASSERT_FALSE(test::installStub(programs.path(), QStringLiteral("RKAGATE")).isEmpty());
    // With no Desktop folder, RKAINIT must not create one.
    QDir(home.home() + QStringLiteral("/Desktop")).removeRecursively();
    EXPECT_EQ(run(programs.path()), QStringList{});
    EXPECT_TRUE(QFile::exists(applicationsLauncher()));
    EXPECT_FALSE(QFile::exists(home.home() + QStringLiteral("/Desktop")));
    EXPECT_EQ(test::startedPrograms(appData.analysis()), QStringList{QStringLiteral("RKAGATE")});
}

TEST_F(FirstStart, ADesktopThatIsTheHomeFolderGetsNoLauncherAndAnOldOneIsReplaced) {
    ASSERT_FALSE(test::installStub(programs.path(), QStringLiteral("RKAGATE")).isEmpty());
    // The desktop is set to the home folder, so no launcher may land in the home. The stale menu
    // entry, whose Exec points elsewhere, must be replaced by one for this folder.
    test::writeBytes(home.home() + QStringLiteral("/.config/user-dirs.dirs"), "XDG_DESKTOP_DIR=\"$HOME\"\n");
    QDir().mkpath(QFileInfo(applicationsLauncher()).path());
    test::writeBytes(applicationsLauncher(), "[Desktop Entry]\nExec=/elsewhere/RKAINIT\n");
    EXPECT_EQ(run(programs.path()), QStringList{});
    EXPECT_TRUE(
        test::readBytes(applicationsLauncher()).contains("Exec=\"" + QFile::encodeName(programs.path())));
    EXPECT_FALSE(QFile::exists(home.home() + QChar('/') + rkainit::kLauncherName));
    EXPECT_FALSE(QFile::exists(desktopLauncher()));
}

TEST_F(FirstStart, WithoutTheStartScreenItSaysSo) {
    // Without RKAGATE in the folder, this message is the only thing logged, and the menu launcher
    // is still made.
    EXPECT_EQ(run(programs.path()), QStringList{QStringLiteral("ｴﾗｰ53:RKAGATEがありません")});
    EXPECT_TRUE(QFile::exists(applicationsLauncher()));
}

TEST_F(FirstStart, TheLauncherStartsTheProgramOfAnAwkwardFolder) {
    // The folder has a space, a quote, a dollar sign and non-ASCII characters, all of which the
    // Exec line must carry through.
    const QString folder = programs.path() + QStringLiteral("/ぺけろ様 a\"b$c");
    ASSERT_TRUE(QDir().mkpath(folder));
    install(folder);
    ASSERT_FALSE(test::installStub(folder, QStringLiteral("RKAGATE")).isEmpty());
    EXPECT_EQ(run(folder), QStringList{});
    ASSERT_EQ(test::startedPrograms(appData.analysis()), QStringList{QStringLiteral("RKAGATE")});

    QProcess gio;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : environment())
        e.insert(name, value);
    // The programs started by gio run offscreen and log their messages to the file the test reads.
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    e.insert(QStringLiteral("KX_MESSAGE_LOG"), appData.root() + QStringLiteral("/messages.log"));
    gio.setProcessEnvironment(e);
    // The started program outlives gio: its output must not go to a pipe that closes.
    const QString gioOutput = appData.root() + QStringLiteral("/gio.txt");
    gio.setStandardOutputFile(gioOutput);
    gio.setStandardErrorFile(gioOutput, QIODevice::Append);
    // gio runs the Exec line as a desktop would; a second RKAGATE in the started list shows the
    // quoting held.
    gio.start(QStringLiteral("/usr/bin/gio"), {QStringLiteral("launch"), applicationsLauncher()});
    ASSERT_TRUE(gio.waitForFinished(30000));
    EXPECT_EQ(gio.exitCode(), 0) << test::readBytes(gioOutput).toStdString();
    EXPECT_EQ(test::startedPrograms(appData.analysis(), 2), (QStringList{"RKAGATE", "RKAGATE"}));
}

// Waits until every program the test started, and every program those
// started (the test is their subreaper), has ended; false after waitMs.
bool allEnded(int waitMs) {
    QDeadlineTimer deadline(waitMs);
    for (;;) {
        // Reaps any ended descendant without blocking. ECHILD means none are left; 0 means some
        // still run, so it sleeps 50 ms; a reaped pid loops again at once.
        const pid_t pid = ::waitpid(-1, nullptr, WNOHANG);
        if (pid < 0 && errno == ECHILD) return true;
        if (deadline.hasExpired()) return false;
        if (pid == 0) QThread::msleep(50);
    }
}

TEST_F(FirstStart, TheWholeRoadFromTheFirstStartToTheMenuAndBack) {
    for (const char* id : {"RKAGATE", "RKAMENU"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(SUITE_PROGRAM_DIR "/") + QString::fromLatin1(id),
                                programs.filePath(QString::fromLatin1(id))));
    const QString script = appData.root() + QStringLiteral("/keys.txt");
    // Each script line names the program that takes the keys; the run goes from the start screen
    // to the menu and back.
    test::writeBytes(script, "RKAGATE: Tab Space\nRKAMENU: Escape\nRKAGATE: Escape\n");
    const QString log = appData.root() + QStringLiteral("/messages.log");
    QList<std::pair<QString, QString>> env = environment();
    env << std::pair{QStringLiteral("KX_KEY_SCRIPT"), script};
    int code = -1;
    EXPECT_EQ(test::runProgramToEnd(programs.filePath(QStringLiteral("RKAINIT")), log, env, 60000, &code),
              QStringList{});
    EXPECT_EQ(code, 0);
    // Every program in the chain, and anything it started, must end within a minute.
    EXPECT_TRUE(allEnded(60000));
    EXPECT_EQ(test::readBytes(log), QByteArray());
    EXPECT_TRUE(QFile::exists(applicationsLauncher()));
    EXPECT_TRUE(QFile::exists(desktopLauncher()));
    // The second start of the start screen cleared the slot of the menu's start.
    EXPECT_EQ(test::readBytes(appData.analysis() + QStringLiteral("MODORI.DAT")), QByteArray(4864, ' '));
    EXPECT_FALSE(QFile::exists(appData.analysis() + QStringLiteral("MENU.DAT")));
    EXPECT_FALSE(QFile::exists(appData.tools() + QStringLiteral("MENU.DAT")));
    // Every line of the key script was taken.
    EXPECT_EQ(test::readBytes(script).trimmed(), QByteArray());
}

// What a start screen that has not noted its folder is doing, and what it
// may have met: its settings file as it stands, the lock the settings take
// while they are written (with the process holding it), the room left on
// the disk, and the state and wait channel of the program that holds the
// start screen's lock.
std::string whereTheStartScreenIs(const QString& conf, const QString& dataFolder) {
    // Only built when the EXPECT it is streamed into fails, as the diagnostic of a start screen
    // that never noted its folder.
    QString text = QStringLiteral("settings: [") + QString::fromUtf8(test::readBytes(conf)) +
                   QStringLiteral("]\nsettings lock: ") +
                   (QFileInfo::exists(conf + QStringLiteral(".lock"))
                        ? QString::fromUtf8(test::readBytes(conf + QStringLiteral(".lock"))).simplified()
                        : QStringLiteral("none")) +
                   QStringLiteral("\nbytes available: %1")
                       .arg(QStorageInfo(QFileInfo(conf).absolutePath()).bytesAvailable());
    // The first line of the lock file is the process id, as the last test also reads it.
    const QByteArray pid = test::readBytes(dataFolder + QStringLiteral("RKAGATE.LCK")).split('\n').value(0);
    text += QStringLiteral("\nstart screen %1: ").arg(QString::fromLatin1(pid));
    // The process's state line and wait channel come from /proc for that id.
    for (const char* file : {"stat", "wchan"})
        text +=
            QString::fromLatin1(
                test::readBytes(
                    QStringLiteral("/proc/%1/%2").arg(QString::fromLatin1(pid), QString::fromLatin1(file))))
                .trimmed() +
            u' ';
    return text.toStdString();
}

TEST_F(FirstStart, TheStartScreenComesUpOnceAndASecondOneLeavesItAlone) {
    ASSERT_TRUE(QFile::copy(QStringLiteral(SUITE_PROGRAM_DIR "/RKAGATE"),
                            programs.filePath(QStringLiteral("RKAGATE"))));
    EXPECT_EQ(run(programs.path()), QStringList{});
    // The start screen stays up: it has noted the program folder once its start is over.
    const QString conf = home.home() + QStringLiteral("/.config/Kxmarn.conf");
    // Polls for up to 30 seconds until the start screen has written its program folder into the
    // settings.
    QDeadlineTimer up(30000);
    while (QSettings(conf, QSettings::IniFormat).value(QStringLiteral("ArnKey/RunPath")).toString() !=
               programs.path() &&
           !up.hasExpired())
        QThread::msleep(50);
    EXPECT_EQ(QSettings(conf, QSettings::IniFormat).value(QStringLiteral("ArnKey/RunPath")).toString(),
              programs.path())
        << whereTheStartScreenIs(conf, appData.analysis());
    EXPECT_EQ(test::readBytes(appData.analysis() + QStringLiteral("MODORI.DAT")), QByteArray(4864, ' '));

    // Puts a return entry into the table, so the second start can be seen to leave it alone.
    ASSERT_TRUE(
        startup::modori::set(appData.analysis(), QStringLiteral("RKAMENU"), QStringLiteral("RKADFMT")));
    const QByteArray table = test::readBytes(appData.analysis() + QStringLiteral("MODORI.DAT"));
    int code = -1;
    // A second start screen must say it is already running, end with code 0 within 10 seconds and
    // leave the table unchanged.
    EXPECT_EQ(
        test::runProgramToEnd(programs.filePath(QStringLiteral("RKAGATE")),
                              appData.root() + QStringLiteral("/second.log"), environment(), 10000, &code),
        QStringList{QStringLiteral("すでに起動されています")});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(test::readBytes(appData.analysis() + QStringLiteral("MODORI.DAT")), table);

    // The first one holds the lock file, which names its process.
    const qint64 first =
        test::readBytes(appData.analysis() + QStringLiteral("RKAGATE.LCK")).split('\n').value(0).toLongLong();
    ASSERT_GT(first, 0);
    ::kill(static_cast<pid_t>(first), SIGTERM);
    EXPECT_TRUE(allEnded(30000));
}

}  // namespace
