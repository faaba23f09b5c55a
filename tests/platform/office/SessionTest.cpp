// The engine launched ahead of its use: connected later, ended unconnected,
// restarted when it died, never taken for the user's own office, and started
// on a copy of the profile seed. Each test puts the private profiles and the
// seed under temporary folders of its own, so the engines it started can be
// found even while other programs run engines.

#include "platform/app/ProgramEnd.h"
#include "platform/office/OfficeProcesses.h"
#include "platform/office/ProfileSeed.h"
#include "platform/office/Session.h"
#include "platform/office/Workbook.h"
#include "platform/ui/MessageBox.h"
#include "shared/excel/ExcelGuard.h"
#include "support/Engines.h"
#include "support/Fixtures.h"
#include "support/OfficeTestEnv.h"

#include <sys/prctl.h>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <csignal>
#include <functional>
#include <thread>

using namespace kx::office;

namespace {

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new kx::test::OfficeEnvironment);

class SessionLaunch : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        // Blanks and Japanese in the temporary folder: the engine sees its
        // profile as an encoded URL.
        tmp = root.filePath(QStringLiteral("作業 フォルダ"));
        ASSERT_TRUE(QDir().mkpath(tmp));
        oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", tmp.toLocal8Bit());
        ASSERT_EQ(QDir::tempPath(), tmp);
        oldCache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", root.filePath(QStringLiteral("cache")).toLocal8Bit());
        seed = profile_seed::seedFolder();
        ASSERT_TRUE(seed.startsWith(root.path()));
    }
    void TearDown() override {
        Session::instance().shutdown();
        EXPECT_EQ(processesHere(), QList<qint64>{});
        qputenv("TMPDIR", oldTmp);
        qputenv("XDG_CACHE_HOME", oldCache);
    }
    // The profile folder the session's engine was launched on.
    QString profileHere() const {
        for (const qint64 pid : processesHere()) {
            QFile cmd(QStringLiteral("/proc/%1/cmdline").arg(pid));
            if (!cmd.open(QIODevice::ReadOnly)) continue;
            for (const QByteArray& arg : cmd.readAll().split('\0'))
                if (arg.startsWith("-env:UserInstallation="))
                    return QUrl(QString::fromLocal8Bit(arg.mid(arg.indexOf('=') + 1))).toLocalFile();
        }
        return {};
    }
    // A session that starts, writes a book and ends.
    void useEngine() {
        Session& s = Session::instance();
        Status st = s.start();
        ASSERT_TRUE(st.ok) << st.error.toStdString();
        auto book = s.newWorkbook(&st);
        ASSERT_TRUE(book) << st.error.toStdString();
        ASSERT_TRUE(book->saveAs(tmp + QStringLiteral("/used.xls"), SaveFormat::Xls).ok);
        book.reset();
        s.shutdown();
    }
    // Every process (launcher, engine, any child) whose arguments name a
    // profile under this test's temporary folder.
    QList<qint64> processesHere() const {
        const QByteArray mark = QUrl::fromLocalFile(tmp).toString(QUrl::FullyEncoded).toLocal8Bit();
        QList<qint64> found;
        for (const QString& name :
             QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool isPid = false;
            const qint64 pid = name.toLongLong(&isPid);
            QFile cmd(QStringLiteral("/proc/%1/cmdline").arg(name));
            if (isPid && cmd.open(QIODevice::ReadOnly) && cmd.readAll().contains(mark)) found << pid;
        }
        return found;
    }
    // The launcher of a session outlives the engine's restarts: a process of
    // the earlier look still there means nothing was launched anew.
    static bool sameLaunch(const QList<qint64>& before, const QList<qint64>& after) {
        return std::any_of(before.begin(), before.end(), [&](qint64 p) { return after.contains(p); });
    }
    // The engine (soffice.bin) of the launched session, once it is there.
    static qint64 waitForEngine() {
        QElapsedTimer t;
        t.start();
        qint64 pid = 0;
        while ((pid = Session::instance().enginePid()) == 0 && t.elapsed() < 20000)
            QThread::msleep(20);
        return pid;
    }

    QTemporaryDir root;
    QString tmp;
    QString seed;
    QByteArray oldTmp;
    QByteArray oldCache;
};

TEST_F(SessionLaunch, LaunchedEngineIsConnectedLaterAndEndsWithTheProgram) {
    Session& s = Session::instance();
    ASSERT_TRUE(s.launch().ok);
    EXPECT_TRUE(s.isLaunched());
    EXPECT_FALSE(s.isRunning());
    ASSERT_GT(waitForEngine(), 0);
    const QList<qint64> launched = processesHere();

    ASSERT_TRUE(s.start().ok);
    EXPECT_TRUE(s.isRunning());
    EXPECT_TRUE(sameLaunch(launched, processesHere()));
    Status st;
    auto book = s.newWorkbook(&st);
    ASSERT_TRUE(book) << st.error.toStdString();
    ASSERT_TRUE(book->setValues(book->sheetNames().value(0), QStringLiteral("A1"),
                                Block{{QStringLiteral("先行起動")}})
                    .ok);
    const QString saved = tmp + QStringLiteral("/book.xls");
    EXPECT_TRUE(book->saveAs(saved, SaveFormat::Xls).ok);
    book.reset();

    kx::app::runCleanups();
    EXPECT_FALSE(s.isLaunched());
    EXPECT_EQ(processesHere(), QList<qint64>{});
}

TEST_F(SessionLaunch, EndingAnUnconnectedEngineLeavesNoProcessWhenEverItComes) {
    // Orphans come to this test, so that an engine whose launcher was killed
    // is still seen, also while it exits.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    const auto notReaper = qScopeGuard([] { ::prctl(PR_SET_CHILD_SUBREAPER, 0); });
    // Straight after the launch, every few milliseconds while the launcher
    // starts the engine (its new process may not show its arguments yet),
    // and once the engine runs.
    QList<int> waits;
    for (int ms = 0; ms <= 150; ms += 10)
        waits << ms;
    waits << -1;
    for (const int waitMs : waits) {
        SCOPED_TRACE(waitMs);
        Session& s = Session::instance();
        ASSERT_TRUE(s.launch().ok);
        qint64 pid = 0;
        if (waitMs < 0) {
            pid = waitForEngine();
            ASSERT_GT(pid, 0);
        } else {
            QThread::msleep(static_cast<unsigned long>(waitMs));
        }
        s.shutdown();
        EXPECT_FALSE(s.isLaunched());
        // Ended, not still ending.
        const QList<qint64> left = kx::test::enginesLeft();
        EXPECT_EQ(left, QList<qint64>{}) << kx::test::describeProcesses(left);
        // Nothing of it may come up late either.
        QThread::msleep(300);
        EXPECT_EQ(processesHere(), QList<qint64>{});
        if (pid > 0) {
            QFile cmd(QStringLiteral("/proc/%1/cmdline").arg(pid));
            EXPECT_TRUE(!cmd.open(QIODevice::ReadOnly) || cmd.readAll().isEmpty());
        }
    }
    // A process of the engine's that does not show the profile in its
    // arguments (as one does for a moment while it starts its program) goes
    // with it: here one the launcher starts beside the engine.
    {
        const QString program = root.filePath(QStringLiteral("soffice-beside"));
        kx::test::writeBytes(program, QStringLiteral("#!/bin/sh\nsleep 3600 &\nexec '%1' \"$@\"\n")
                                          .arg(Session::engineProgram())
                                          .toUtf8());
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const auto sleeping = [] {
            return kx::test::descendantsLeft([](const QByteArray& comm, qint64) { return comm == "sleep"; });
        };
        qputenv("KX_ENGINE_PROGRAM", program.toLocal8Bit());
        ASSERT_TRUE(Session::instance().launch().ok);
        qunsetenv("KX_ENGINE_PROGRAM");
        QElapsedTimer t;
        t.start();
        while (sleeping().isEmpty() && t.elapsed() < 10000)
            QThread::msleep(20);
        ASSERT_FALSE(sleeping().isEmpty());
        Session::instance().shutdown();
        EXPECT_EQ(sleeping(), QList<qint64>{});
    }
    // The program's orderly end takes an unconnected engine with it too.
    ASSERT_TRUE(Session::instance().launch().ok);
    ASSERT_GT(waitForEngine(), 0);
    kx::app::runCleanups();
    EXPECT_EQ(processesHere(), QList<qint64>{});
}

TEST_F(SessionLaunch, ALaunchedEngineThatDiedIsStartedAgainOnConnect) {
    Session& s = Session::instance();
    ASSERT_TRUE(s.launch().ok);
    const qint64 pid = waitForEngine();
    ASSERT_GT(pid, 0);
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    ASSERT_TRUE(s.start().ok);
    kx::test::OfficeEnvironment::noteEngine();
    EXPECT_GT(s.enginePid(), 0);
    EXPECT_NE(s.enginePid(), pid);
    EXPECT_TRUE(s.newWorkbook());
}

// A thread other than the program's own (a screen reading books while it
// answers keys) talks to an engine that is up, but neither connects to a
// launched one nor starts a dead one again: that is the program's thread's.
TEST_F(SessionLaunch, AnotherThreadUsesTheEngineUpAndNeverStartsOne) {
    Session& s = Session::instance();
    const auto onThread = [](const std::function<void()>& work) { std::thread(work).join(); };
    ASSERT_TRUE(s.launch().ok);
    Status st;
    onThread([&] { st = s.start(); });
    EXPECT_FALSE(st.ok);
    EXPECT_FALSE(s.isRunning());

    ASSERT_TRUE(s.start().ok);
    const qint64 pid = s.enginePid();
    ASSERT_GT(pid, 0);
    bool made = false;
    onThread([&] { made = s.newWorkbook(&st) != nullptr; });
    EXPECT_TRUE(made) << st.error.toStdString();

    ::kill(static_cast<pid_t>(pid), SIGKILL);
    QElapsedTimer t;
    t.start();
    while (QFile::exists(QStringLiteral("/proc/%1/cmdline").arg(pid)) && t.elapsed() < 10000)
        QThread::msleep(20);
    onThread([&] { made = s.newWorkbook(&st) != nullptr; });
    EXPECT_FALSE(made);
    EXPECT_TRUE(s.isLaunched());
    EXPECT_TRUE(s.newWorkbook(&st)) << st.error.toStdString();
    kx::test::OfficeEnvironment::noteEngine();
    EXPECT_NE(s.enginePid(), pid);
}

TEST_F(SessionLaunch, TheOfficeGuardDoesNotTakeOurLaunchedEngineForTheUsersOffice) {
    kx::ui::ScriptedMessages messages;
    Session& s = Session::instance();
    ASSERT_TRUE(s.launch().ok);
    // Other programs may run engines of their own meanwhile: only this
    // session's are looked at, all through its start (the engine restarts
    // itself once on a new profile).
    // Programs with another temporary folder (this test's engines are in one
    // of their own) see them as ours too.
    int seen = 0;
    QSet<QString> takenForTheUsers;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 3000) {
        const QList<qint64> here = processesHere();
        for (const QByteArray& temp : {tmp.toLocal8Bit(), oldTmp, QByteArray("/var/tmp")}) {
            qputenv("TMPDIR", temp);
            for (const EngineProcess& p : engineProcesses()) {
                if (!here.contains(p.pid)) continue;
                ++seen;
                if (!p.ours) takenForTheUsers << p.cmdline;
            }
        }
        qputenv("TMPDIR", tmp.toLocal8Bit());
        QThread::msleep(20);
    }
    EXPECT_GT(seen, 0);
    EXPECT_EQ(takenForTheUsers, QSet<QString>{});
    const QList<qint64> launched = processesHere();

    // The guard's own start of the engine finds the launched one and keeps it
    // for the report (the user's office is not running here).
    kx::excel::guard::Probes probes;
    probes.isRunning = [] { return false; };
    kx::excel::guard::setProbes(probes);
    EXPECT_EQ(kx::SP_Excel_RunChk(), kx::OfficeCheck::Ready);
    kx::excel::guard::setProbes(kx::excel::guard::realProbes());
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_TRUE(s.isRunning());
    EXPECT_TRUE(sameLaunch(launched, processesHere()));
}

TEST_F(SessionLaunch, AnEngineThatEndedInOrderSeedsTheProfilesOfLaterOnes) {
    ASSERT_FALSE(QFileInfo::exists(seed));
    useEngine();
    ASSERT_TRUE(QFileInfo(seed + QStringLiteral("/user")).isDir());
    // The settings and recent documents of the session stay behind; the
    // seed's settings hold the engine version the profile has met and the
    // settings every engine runs with.
    const QByteArray settings = kx::test::readBytes(seed + QStringLiteral("/user/registrymodifications.xcu"));
    EXPECT_EQ(settings.count("<item "), 3) << settings.constData();
    EXPECT_EQ(settings.count("<value>false</value>"), 2) << settings.constData();
    EXPECT_TRUE(QRegularExpression(
                    QStringLiteral("\"ooSetupLastVersion\" oor:op=\"fuse\"><value>\\d+\\.\\d+</value>"))
                    .match(QString::fromUtf8(settings))
                    .hasMatch())
        << settings.constData();
    EXPECT_FALSE(QFileInfo::exists(seed + QStringLiteral("/.lock")));
    EXPECT_EQ(QFileInfo(seed).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions{});

    // The engine's once-per-version start-up checks leave their log in the
    // profile: an engine on the seed does not run them again.
    const QString checksLog = QStringLiteral("/user/GraphicsRenderTests.log");
    ASSERT_TRUE(QFileInfo::exists(seed + checksLog));
    QFile::remove(seed + checksLog);
    kx::test::writeBytes(seed + QStringLiteral("/user/seed-mark"), "seed");
    Session& s = Session::instance();
    ASSERT_TRUE(s.launch().ok);
    // Read once the engine answers: right after the launch its process may
    // not carry its arguments yet.
    ASSERT_TRUE(s.start().ok);
    const QString profile = profileHere();
    ASSERT_FALSE(profile.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(profile + QStringLiteral("/user/seed-mark")));
    EXPECT_NE(profile, seed);  // a copy: the seed itself is never an engine's profile
    EXPECT_FALSE(QFileInfo::exists(profile + checksLog));
    useEngine();
    EXPECT_TRUE(QFileInfo::exists(seed + QStringLiteral("/user/seed-mark")));  // kept, not made again
}

// On a fresh profile and on the seed alike: the engine runs without the
// buffered view overlay (its repaint timer crashed the engine under load),
// its profile is the user's alone, and what it says goes to the session's
// log, a crash's last words included.
TEST_F(SessionLaunch, EveryEngineRunsWithItsSettingsAndLogsItsOutputs) {
    Session& s = Session::instance();
    for (const bool seeded : {false, true}) {
        SCOPED_TRACE(seeded ? "seeded" : "fresh");
        ASSERT_EQ(QFileInfo::exists(seed), seeded);
        ASSERT_TRUE(s.start().ok);
        const QString node = QStringLiteral("/org.openoffice.Office.Common/Drawinglayer");
        EXPECT_EQ(s.engineSetting(node, QStringLiteral("OverlayBuffer")), QStringLiteral("false"));
        EXPECT_EQ(s.engineSetting(node, QStringLiteral("OverlayBuffer_Calc")), QStringLiteral("false"));
        EXPECT_EQ(s.engineSetting(node, QStringLiteral("OverlayBuffer_Writer")), QStringLiteral("true"));

        const QString profile = profileHere();
        ASSERT_FALSE(profile.isEmpty());
        const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                            QFile::WriteOther | QFile::ExeOther;
        EXPECT_EQ(QFileInfo(profile).permissions() & others, QFile::Permissions{});
        QDirIterator it(profile, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            EXPECT_EQ(it.fileInfo().permissions() & others, QFile::Permissions{})
                << it.filePath().toStdString();
        }

        const QString log = s.logPath();
        ASSERT_TRUE(log.startsWith(root.path())) << log.toStdString();
        EXPECT_TRUE(kx::test::readBytes(log).contains(profile.toUtf8()));
        if (seeded) {
            const qint64 pid = s.enginePid();
            ASSERT_GT(pid, 0);
            ::kill(static_cast<pid_t>(pid), SIGSEGV);
            QElapsedTimer t;
            t.start();
            while (QFile::exists(QStringLiteral("/proc/%1/cmdline").arg(pid)) && t.elapsed() < 10000)
                QThread::msleep(50);
            s.shutdown();
            const QByteArray said = kx::test::readBytes(log);
            EXPECT_TRUE(said.contains("Fatal exception")) << said.constData();
        }
        s.shutdown();
    }
}

TEST_F(SessionLaunch, ABadSeedIsDroppedAndTheEngineStartsOnAFreshProfile) {
    useEngine();
    const QByteArray stamp = kx::test::readBytes(seed + QStringLiteral("/kx-seed-stamp"));
    ASSERT_FALSE(stamp.isEmpty());
    // Another profile (the user's own, say) that a link in the seed points at.
    const QString other = root.filePath(QStringLiteral("other-profile"));
    kx::test::writeBytes(other + QStringLiteral("/other-mark"), "other");
    const struct {
        const char* name;
        std::function<void()> spoil;
    } cases[] = {
        {"made by another installation",
         [&] {
             kx::test::writeBytes(seed + QStringLiteral("/kx-seed-stamp"), "/opt/other/soffice\n1 2\nabc\n");
         }},
        {"a link to another profile", [&] { QFile::link(other, seed + QStringLiteral("/user/linked")); }},
        {"no folder where the engine needs one",
         [&] {
             QDir(seed + QStringLiteral("/user")).removeRecursively();
             kx::test::writeBytes(seed + QStringLiteral("/user"), "not a folder");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!QFileInfo::exists(seed)) useEngine();
        ASSERT_TRUE(QFileInfo::exists(seed + QStringLiteral("/kx-seed-stamp")));
        kx::test::writeBytes(seed + QStringLiteral("/user/seed-mark"), "seed");
        c.spoil();
        useEngine();
        // A new seed of this installation, made without the bad one.
        EXPECT_EQ(kx::test::readBytes(seed + QStringLiteral("/kx-seed-stamp")), stamp);
        EXPECT_TRUE(QFileInfo(seed + QStringLiteral("/user")).isDir());
        EXPECT_FALSE(QFileInfo::exists(seed + QStringLiteral("/user/seed-mark")));
        EXPECT_FALSE(QFileInfo(seed + QStringLiteral("/user/linked")).isSymLink());
        EXPECT_TRUE(QFileInfo::exists(other + QStringLiteral("/other-mark")));
    }
}

// A launch whose engine never answers (here its program ends at once) is
// made once more, on a fresh profile; what still fails names its log.
TEST_F(SessionLaunch, AStartThatNeverAnsweredIsMadeOnceMoreOnAFreshProfile) {
    const QString engine = Session::engineProgram();
    ASSERT_FALSE(engine.isEmpty());
    for (const int failing : {1, 2}) {
        SCOPED_TRACE(failing);
        // The program of the first `failing` launches ends at once; later
        // ones are the engine's own, and each notes the profile it was given.
        const QString launches = root.filePath(QStringLiteral("launches-%1").arg(failing));
        const QString program = root.filePath(QStringLiteral("soffice-%1").arg(failing));
        kx::test::writeBytes(
            program, QStringLiteral("#!/bin/sh\n"
                                    "for a; do case \"$a\" in -env:*) echo \"$a\" >> '%1';; esac; done\n"
                                    "[ $(wc -l < '%1') -gt %2 ] || exit 1\n"
                                    "exec '%3' \"$@\"\n")
                         .arg(launches)
                         .arg(failing)
                         .arg(engine)
                         .toUtf8());
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("KX_ENGINE_PROGRAM", program.toLocal8Bit());
        const Status st = Session::instance().start();
        qunsetenv("KX_ENGINE_PROGRAM");
        const QList<QByteArray> profiles = kx::test::readBytes(launches).split('\n');
        ASSERT_GE(profiles.size(), 2);
        EXPECT_NE(profiles[0], profiles[1]);
        if (failing == 1) {
            EXPECT_TRUE(st.ok) << st.error.toStdString();
            EXPECT_TRUE(Session::instance().newWorkbook());
        } else {
            ASSERT_FALSE(st.ok);
            EXPECT_EQ(st.error, QStringLiteral("表計算ソフトに接続できません。\r表計算ソフトの記録: ") +
                                    Session::instance().logPath());
            EXPECT_TRUE(kx::test::readBytes(Session::instance().logPath())
                            .contains("the launcher ended (exit, code 1)"));
        }
        Session::instance().shutdown();
        EXPECT_EQ(processesHere(), QList<qint64>{});
    }
}

// A busy machine can keep an engine from its start for longer than a quiet
// one takes: an engine still at work is waited for, one that does nothing
// is given up and started again on a fresh profile.
TEST_F(SessionLaunch, AnEngineStillAtWorkIsWaitedForAndAQuietOneStartedAgain) {
    const QString engine = Session::engineProgram();
    ASSERT_FALSE(engine.isEmpty());
    // The first launch of each row is busy for longer than a quiet engine
    // is given, or does nothing, before it becomes the engine; it keeps the
    // engine's arguments all the while, as the engine's own start does.
    const struct {
        const char* name;
        int launches;
    } table[] = {{"busy", 1}, {"quiet", 2}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        const QString launches = root.filePath(QStringLiteral("launches-%1").arg(row.name));
        const QString program = root.filePath(QStringLiteral("soffice-%1").arg(row.name));
        kx::test::writeBytes(program, QStringLiteral("#!/usr/bin/python3\n"
                                                     "import os, sys, time\n"
                                                     "with open('%1', 'a') as f: f.write('launched\\n')\n"
                                                     "if len(open('%1').readlines()) == 1:\n"
                                                     "    if '%2' == 'busy':\n"
                                                     "        end = time.monotonic() + 40\n"
                                                     "        while time.monotonic() < end: pass\n"
                                                     "    else:\n"
                                                     "        time.sleep(3600)\n"
                                                     "os.execv('%3', ['%3'] + sys.argv[1:])\n")
                                          .arg(launches, QString::fromLatin1(row.name), engine)
                                          .toUtf8());
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("KX_ENGINE_PROGRAM", program.toLocal8Bit());
        const Status st = Session::instance().start();
        qunsetenv("KX_ENGINE_PROGRAM");
        EXPECT_TRUE(st.ok) << st.error.toStdString();
        EXPECT_EQ(kx::test::readBytes(launches).count('\n'), row.launches);
        EXPECT_TRUE(Session::instance().newWorkbook());
        Session::instance().shutdown();
        EXPECT_EQ(processesHere(), QList<qint64>{});
    }
}

}  // namespace
