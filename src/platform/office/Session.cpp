#include "platform/office/Session.h"

#include "platform/app/ProgramEnd.h"
#include "platform/io/WholeFile.h"
#include "platform/office/EngineLog.h"
#include "platform/office/LoadChecks.h"
#include "platform/office/LockFile.h"
#include "platform/office/OfficeProcesses.h"
#include "platform/office/PrintSystem.h"
#include "platform/office/ProfileSeed.h"
#include "platform/office/SessionState.h"
#include "platform/office/Workbook.h"
#include "platform/office/WorkbookState.h"
#include "platform/ui/FailureReasons.h"
#include "platform/xls/Names.h"
#include "platform/xls/SheetRecords.h"
#include "platform/xls/Views.h"
#include "platform/xls/WorkbookStream.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSet>
#include <QThread>
#include <QUrl>
#include <QUuid>

#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/task/XInteractionHandler.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/view/XFormLayerAccess.hpp>

#include <rtl/ref.hxx>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <future>
#include <optional>
#include <system_error>
#include <utility>

namespace kx::office {

using namespace uno_util;
using namespace css;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

// A value of the engine's settings as text; empty if there is none.
QString configValue(const Reference<uno::XComponentContext>& context, const QString& nodePath,
                    const QString& name) {
    try {
        Reference<lang::XMultiServiceFactory> provider(
            context->getServiceManager()->createInstanceWithContext(
                A("com.sun.star.configuration.ConfigurationProvider"), context),
            UNO_QUERY_THROW);
        uno::Sequence<uno::Any> args(1);
        args.getArray()[0] <<= prop("nodepath", uno::Any(ou(nodePath)));
        Reference<container::XNameAccess> node(
            provider->createInstanceWithArguments(A("com.sun.star.configuration.ConfigurationAccess"), args),
            UNO_QUERY_THROW);
        const uno::Any value = node->getByName(ou(name));
        rtl::OUString text;
        if (value >>= text) return qs(text);
        bool flag = false;
        if (value >>= flag) return flag ? QStringLiteral("true") : QStringLiteral("false");
        return {};
    } catch (...) {
        return {};
    }
}

// The engine's version ("7.4"), as its settings give it; empty if they do not.
QString engineVersion(const Reference<uno::XComponentContext>& context) {
    return configValue(context, QStringLiteral("/org.openoffice.Setup/Product"),
                       QStringLiteral("ooSetupVersion"));
}

constexpr int kExitWaitMs = 5000;

// Whether anyone may write the file. Its mode bits count too, since a
// program run by the superuser may write any file, and a book its owner made
// write-protected is still not to be changed.
bool writable(const QFileInfo& info) {
    // WriteUser would say what the superuser may do: only the mode bits count.
    const auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return info.isWritable() && (info.permissions() & anyWrite);
}

// A book's view is kept in form design mode, where it never activates the
// forms of the sheet it shows. That activation leaves an event pending which
// the engine can drop unrun, and the next switch of sheet then ends the
// engine on it. The suite uses no forms, and the mode is the view's own: it
// is not saved with the book.
void keepFormsInDesignMode(const Reference<lang::XComponent>& doc) {
    try {
        Reference<frame::XModel> m(doc, UNO_QUERY);
        if (!m.is()) return;
        Reference<view::XFormLayerAccess> fl(m->getCurrentController(), UNO_QUERY);
        if (fl.is()) fl->setFormDesignMode(true);
    } catch (...) {
        // A view without a form layer has nothing to activate.
    }
}

// The engine opens an .xls whose file recommends opening it read-only (with
// no password to modify it) read-only, as it would a book in use elsewhere.
// The mark is a suggestion to the reader, not a lock: the book's cells are
// made changeable, as the book was asked for editing; the mark itself stays
// in the book and is saved with it.
void editDespiteRecommendation(const Reference<lang::XComponent>& doc) {
    propsOf(doc)->setPropertyValue(A("IsChangeReadOnlyEnabled"), uno::Any(true));
}

// QProcess learns of its child's end from the event loop; a connect that
// waits without one must ask, or it waits out its time for a dead engine.
bool launcherAlive(QProcess& launcher) {
    if (launcher.state() == QProcess::NotRunning) return false;
    launcher.waitForFinished(0);
    return launcher.state() != QProcess::NotRunning;
}

// The engine's launcher is a process object of the program's own thread:
// only that thread starts, restarts or ends the engine. Another thread (a
// screen reading books while it answers keys) talks to an engine already up.
bool onOwnThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// An engine that still answers a call: one that ended in the middle of a
// load leaves the load without a document and no exception of its own.
bool engineAnswers(const Reference<frame::XDesktop2>& desktop) {
    if (!desktop.is()) return false;
    try {
        desktop->getComponents();
        return true;
    } catch (...) {
        return !engineGone();
    }
}

void killPid(qint64 pid) {
    if (pid > 0) ::kill(static_cast<pid_t>(pid), SIGKILL);
}

// The engine (its launcher and whatever that starts) is a process group led
// by a watch of ours, started before the launcher. The watch ends the group
// when this program is gone without having ended it: it waits on a pipe that
// only this program holds open, which the system closes however the program
// ends, SIGKILL included. The program says "ended" by writing to the pipe
// before it closes it. Until the program has collected the watch, the group's
// number is taken and names no other processes. Returns the watch's process
// id, which is the group's, or 0 when none could be started.
qint64 startWatch(int* pipeEnd) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return 0;
    const pid_t watch = ::fork();
    if (watch == 0) {
        // Only calls that are safe between fork and exit from here on. The
        // watch holds nothing of the program's: no lock, no pipe, no file.
        ::prctl(PR_SET_NAME, "kx-engine-watch");
        // A group of its own, not the program's: a kill of the program's
        // whole group leaves the watch to end the engine.
        ::setpgid(0, 0);
        for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE})
            ::signal(sig, SIG_IGN);
        if (::dup2(fds[0], 0) < 0) ::_exit(1);
        ::close_range(1, ~0U, 0);
        char said = 0;
        ssize_t n = 0;
        do {
            n = ::read(0, &said, 1);
        } while (n < 0 && errno == EINTR);
        if (n <= 0) ::kill(0, SIGKILL);
        ::_exit(0);
    }
    ::close(fds[0]);
    if (watch < 0) {
        ::close(fds[1]);
        return 0;
    }
    // Set on both sides, so that the group is there for the launcher to join
    // whichever of the two runs first.
    ::setpgid(watch, watch);
    *pipeEnd = fds[1];
    return watch;
}

// The watch is collected once it has ended.
void collectWatch(SessionState& d) {
    if (d.watchPid > 0) {
        while (::waitpid(static_cast<pid_t>(d.watchPid), nullptr, 0) < 0 && errno == EINTR) {
        }
        d.watchPid = 0;
    }
}

// The watch goes without ending anything: the engine has ended.
void endWatch(SessionState& d) {
    if (d.watchPipe >= 0) {
        [[maybe_unused]] const ssize_t n = ::write(d.watchPipe, "e", 1);
        ::close(d.watchPipe);
        d.watchPipe = -1;
    }
    collectWatch(d);
}

// Ends what is still in the engine's group besides the watch, the watch
// with it, and waits for it to end: a process the launcher was starting as
// it was killed, whose command line was not there yet, is found by its group
// alone. Returns whether anything was left.
bool endWatchedGroup(SessionState& d, int waitMs) {
    if (d.watchPid <= 0) return false;
    QList<qint64> left = processesInGroup(d.watchPid);
    left.removeAll(d.watchPid);
    if (left.isEmpty()) return false;
    // The group's number is the watch's, not yet collected: it names no one else.
    ::kill(-static_cast<pid_t>(d.watchPid), SIGKILL);
    ::close(std::exchange(d.watchPipe, -1));
    QElapsedTimer t;
    t.start();
    while (!processesInGroup(d.watchPid).isEmpty() && t.elapsed() <= waitMs)
        QThread::msleep(20);
    collectWatch(d);
    return true;
}

// The folder of the engine's named pipes, as the engine chooses it.
QString pipeFolder() {
    return ::access("/tmp", W_OK) == 0 ? QStringLiteral("/tmp") : QStringLiteral("/var/tmp");
}

QString pipePath(const QString& name) {
    return pipeFolder() + QStringLiteral("/OSL_PIPE_%1_").arg(::getuid()) + name;
}

// The paths of the named pipes some process has bound, listening or about to:
// a pipe whose engine is gone is none of them. Empty when the system's
// table cannot be read: then nothing is taken for gone.
std::optional<QSet<QByteArray>> boundPipes() {
    QFile table(QStringLiteral("/proc/net/unix"));
    if (!table.open(QIODevice::ReadOnly)) return std::nullopt;
    QSet<QByteArray> bound;
    table.readLine();  // the heading
    while (!table.atEnd()) {
        // "Num RefCount Protocol Flags Type St Inode Path"
        const QList<QByteArray> fields = table.readLine().simplified().split(' ');
        if (fields.size() >= 8 && fields[7].startsWith('/')) bound.insert(fields[7]);
    }
    return bound;
}

// Removes the named pipes that no process has bound any more: what their
// engines left when they were killed. The table is read after the pipes
// were found, so that a pipe found then whose engine still lives is in it.
void removeDeadPipes(const QStringList& paths) {
    if (paths.isEmpty()) return;
    const std::optional<QSet<QByteArray>> bound = boundPipes();
    if (!bound) return;
    for (const QString& path : paths) {
        const QByteArray bytes = QFile::encodeName(path);
        if (!bound->contains(bytes)) ::unlink(bytes.constData());
    }
}

// The pipes our engines accepted us on that they left when they died: no
// engine has the pipe on its command line any more and none has it bound.
void removeDeadEnginePipes() {
    const QString prefix = QStringLiteral("OSL_PIPE_%1_").arg(::getuid());
    const QDir dir(pipeFolder());
    QStringList dead;
    for (const QString& file : dir.entryList({prefix + QStringLiteral("kx*")}, QDir::System | QDir::Files)) {
        const QString name = file.mid(prefix.size());
        if (name.size() != 34) continue;  // "kx" and 32 hexadecimal digits
        if (processesWithArgument(QStringLiteral("--accept=pipe,name=%1;urp;").arg(name)).isEmpty())
            dead << dir.filePath(file);
    }
    removeDeadPipes(dead);
}

// What an engine on a profile whose program is gone left: the engine itself
// when it still runs, and the pipe that keeps a second engine off its
// profile (named by the engine after its profile's address).
void endLeftEngine(const QString& profileFolder) {
    const QString marker = privateProfileArgument(profileFolder);
    for (int i = 0; i < 100; ++i) {
        const QList<qint64> left = processesWithArgument(marker);
        if (left.isEmpty()) break;
        for (const qint64 p : left)
            killPid(p);
        QThread::msleep(20);
    }
    const QString url = marker.mid(marker.indexOf(QLatin1Char('=')) + 1);
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char*>(url.utf16()), url.size() * 2), QCryptographicHash::Md5);
    QString name = QStringLiteral("SingleOfficeIPC_");
    for (const char b : digest)
        name += QString::number(static_cast<unsigned char>(b), 16);
    removeDeadPipes({pipePath(name)});
}

// The book's file as open() reads it: the reading made ahead of the opening
// when it is of the file as the file is now, else one made now.
xls::CompoundFile::Reading readingOf(SessionState& d, const QString& path) {
    if (d.readAhead && d.readAhead->path == path) {
        std::optional<SessionState::ReadAhead::Done> done;
        try {
            done = d.readAhead->done.get();
        } catch (...) {
            // A reading that failed (no memory for it) is made again below.
        }
        d.readAhead.reset();
        if (done && done->stamp && FileStamp::of(path) == done->stamp) return std::move(done->reading);
    }
    return readCompoundBook(path);
}

}  // namespace

std::optional<FileStamp> FileStamp::of(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    const auto ns = [](const timespec& t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return FileStamp{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size), ns(st.st_mtim),
                     ns(st.st_ctim)};
}

Session& Session::instance() {
    static Session session;
    return session;
}

Session::Session() : d_(std::make_unique<SessionState>()) {}

Session::~Session() { shutdown(); }

SessionState& Session::state() { return *d_; }

void Session::setVisible(bool visible) { d_->visible = visible; }

QString Session::engineProgram() {
    // The installation the suite was built against, never whatever PATH
    // names. End-to-end tests name another program here to make the engine
    // unstartable or missing.
    const QString seam = qEnvironmentVariable("KX_ENGINE_PROGRAM");
    const QFileInfo program(seam.isEmpty() ? QStringLiteral(KX_LO_PROGRAM_DIR "/soffice") : seam);
    return program.isFile() && program.isExecutable() ? program.filePath() : QString();
}

QString Session::logPath() const { return d_->logPath; }

bool Session::isRunning() const { return d_->desktop.is(); }

qint64 Session::lastEnginePid() const { return d_->lastPid; }

qint64 Session::lastStartMs() const { return d_->startMs; }

qint64 Session::enginePid() const {
    if (!d_->profile) return 0;
    const QList<qint64> onProfile = processesWithArgument(privateProfileArgument(d_->profile->path()));
    for (const EngineProcess& p : engineProcesses()) {
        if (onProfile.contains(p.pid)) return p.pid;
    }
    return 0;
}

bool Session::isLaunched() const { return d_->process != nullptr; }

Status Session::launch() {
    if (d_->process) return Status::success();
    const QString program = engineProgram();
    if (program.isEmpty()) return Status::failure(QStringLiteral("表計算ソフトが見つかりません。"));

    d_->launched.start();
    // What the engines of programs that were killed left goes first. The
    // profiles are named "kx-office-p-XXXXXX", which only locked ones are:
    // an unlocked profile of the suite's earlier builds, "kx-office-XXXXXX",
    // may be in use and is never taken for one left behind.
    removeDeadEnginePipes();
    d_->profile =
        std::make_unique<io::OwnFolder>(privateProfilePrefix() + QStringLiteral("p-XXXXXX"), endLeftEngine);
    if (!d_->profile->isValid()) {
        d_->profile.reset();
        return Status::failure(QStringLiteral("作業フォルダを作成できません。"));
    }
    d_->seeded = profile_seed::plant(d_->profile->path(), program);
    d_->pipeName = QStringLiteral("kx") + QUuid::createUuid().toString(QUuid::Id128);

    // Without its own profile a second engine hands its arguments, the pipe
    // included, to the user's running office: never start one without it.
    QStringList args{QStringLiteral("--nologo"),
                     QStringLiteral("--norestore"),
                     QStringLiteral("--nodefault"),
                     QStringLiteral("--nolockcheck"),
                     privateProfileArgument(d_->profile->path()),
                     QStringLiteral("--accept=pipe,name=%1;urp;").arg(d_->pipeName)};
    if (!d_->visible) args << QStringLiteral("--headless") << QStringLiteral("--invisible");
    d_->process = std::make_unique<QProcess>();
    d_->process->setProgram(program);
    d_->process->setArguments(args);
    // What the engine says on its outputs (chatter about optional parts, and
    // the last words of a crash) goes to the session's log.
    d_->logPath = engine_log::begin(program, d_->profile->path());
    d_->process->setProcessChannelMode(QProcess::MergedChannels);
    d_->process->setStandardOutputFile(d_->logPath.isEmpty() ? QProcess::nullDevice() : d_->logPath,
                                       QIODevice::Append);
    // The engine's own temporary files (its "lu*.tmp" folder) go with its
    // profile, even when it is killed; they are no part of a seed.
    const QString engineTemp = d_->profile->filePath(profile_seed::tempFolder());
    QDir().mkdir(engineTemp, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), engineTemp);
    d_->process->setProcessEnvironment(env);
    // The profile and the pipe hold the user's data: for the user alone. The
    // engine (its launcher and what that starts) joins the watch's process
    // group, which the watch ends when this program is gone; with no watch it
    // is a group of its own.
    d_->watchPid = startWatch(&d_->watchPipe);
    const auto group = static_cast<pid_t>(d_->watchPid);
    d_->process->setChildProcessModifier([group] {
        ::umask(077);
        if (group <= 0 || ::setpgid(0, group) != 0) ::setpgid(0, 0);
    });
    // From here on the engine may exist: it goes with the program whatever happens.
    if (d_->cleanupId < 0)
        d_->cleanupId = app::addCleanup([this] {
            d_->cleanupId = -1;  // a clean-up runs once; a later start registers anew
            shutdown();
        });
    d_->process->start();
    if (!d_->process->waitForStarted(10000)) {
        shutdown();
        return Status::failure(QStringLiteral("表計算ソフトを起動できません。"));
    }
    return Status::success();
}

Status Session::start() {
    if (d_->desktop.is()) return Status::success();
    if (!onOwnThread()) return Status::failure(QStringLiteral("表計算ソフトに接続できません。"));
    // The program is ending: an engine now would only outlive it.
    if (app::terminating()) return Status::failure(QStringLiteral("表計算ソフトを起動できません。"));
    // A write to the pipe of an engine that has just died must fail as a
    // lost connection, which the callers report, not end this program.
    std::signal(SIGPIPE, SIG_IGN);
    Status st = connectEngine();
    if (st || engineProgram().isEmpty()) return st;
    // An engine that never answered (it died, was killed, or did not come
    // up on its profile) is worth one more start, on a fresh profile: the
    // seed it may have been started on goes.
    engine_log::note(d_->logPath, QStringLiteral("starting again on a fresh profile"));
    if (d_->seeded) profile_seed::discard();
    st = connectEngine();
    // What still fails says where the engine's own account of it is.
    if (!st && !d_->logPath.isEmpty()) st.error += QStringLiteral("\r表計算ソフトの記録: ") + d_->logPath;
    return st;
}

Status Session::connectEngine() {
    if (d_->process && !launcherAlive(*d_->process)) shutdown();
    if (!d_->process) {
        const Status launched = launch();
        if (!launched) return launched;
    }
    try {
        d_->link = connectToStartingEngine(d_->pipeName, privateProfileArgument(d_->profile->path()),
                                           [this] { return launcherAlive(*d_->process); });
        d_->context = d_->link.context();
        if (!d_->context.is()) {
            QProcess& launcher = *d_->process;
            engine_log::note(
                d_->logPath,
                launcherAlive(launcher)
                    ? QStringLiteral("no answer on the pipe in %1 ms").arg(d_->launched.elapsed())
                    : QStringLiteral(
                          "the launcher ended (%1, code %2) after %3 ms, before the engine answered")
                          .arg(launcher.exitStatus() == QProcess::NormalExit ? "exit" : "crash")
                          .arg(launcher.exitCode())
                          .arg(d_->launched.elapsed()));
            shutdown();
            return Status::failure(QStringLiteral("表計算ソフトに接続できません。"));
        }
        d_->desktop = frame::Desktop::create(d_->context);
    } catch (...) {
        const QString why = currentExceptionText();
        engine_log::note(
            d_->logPath,
            QStringLiteral("connect failed after %1 ms: %2").arg(d_->launched.elapsed()).arg(why));
        shutdown();
        return Status::failure(
            ui::reasons::withReason(QStringLiteral("表計算ソフトに接続できません。"), why));
    }
    d_->startMs = d_->launched.elapsed();
    d_->lastPid = enginePid();
    // A termination signal that finds the program waiting on the engine ends
    // the engine: the call returns, and the program's clean-ups can run.
    if (d_->interruptId < 0) {
        const QString marker = privateProfileArgument(d_->profile->path());
        d_->interruptId = app::addInterrupt([marker] {
            for (const qint64 p : processesWithArgument(marker))
                killPid(p);
        });
    }
    // A profile that may become the seed records the version it was made by.
    d_->productVersion = d_->seeded ? QString() : engineVersion(d_->context);
    return Status::success();
}

void Session::shutdown() {
    if (d_->cleanupId >= 0) {
        app::removeCleanup(d_->cleanupId);
        d_->cleanupId = -1;
    }
    if (d_->interruptId >= 0) {
        app::removeInterrupt(d_->interruptId);
        d_->interruptId = -1;
    }
    const qint64 pid = enginePid();
    const bool connected = d_->desktop.is();
    if (connected) {
        try {
            d_->desktop->terminate();
        } catch (...) {
            // The engine may already be gone; it is killed below if not.
        }
    }
    bool endedInOrder = connected;
    if (d_->process) {
        // An engine no one connected to was never asked to end: there is
        // nothing of it to keep, so it is not waited for.
        if (d_->process->state() != QProcess::NotRunning &&
            (!connected || !d_->process->waitForFinished(kExitWaitMs))) {
            endedInOrder = false;
            d_->process->kill();
            killPid(pid);
            d_->process->waitForFinished(kExitWaitMs);
        }
        d_->process.reset();
    }
    // The engine is a grandchild: make sure it is gone even if its launcher
    // went first (one still exiting no longer shows its arguments, but has
    // not ended).
    if (connected && pid > 0) {
        QElapsedTimer t;
        t.start();
        while (!processEnded(pid) && t.elapsed() <= kExitWaitMs)
            QThread::msleep(20);
    }
    QList<qint64> ending;
    // Nothing of ours is let go while the engine ends. A release that reaches
    // it then is worked on by a thread of its pool that may go idle just after
    // the engine has woken its idle threads to end them; the engine's end then
    // waits two seconds for that thread. Once the engine is gone, letting go
    // sends nothing.
    d_->closedBooksParts.clear();
    d_->readAhead.reset();
    d_->desktop.clear();
    d_->context.clear();
    // The bridge goes whole now, its threads with it, rather than beside
    // whatever this program does next.
    d_->link.end();
    // Whatever still runs on this session's profile (an engine its launcher
    // was starting or restarting when it was stopped) goes now; with the
    // launcher gone nothing can start another.
    if (d_->profile) {
        const QString marker = privateProfileArgument(d_->profile->path());
        QList<qint64> left = processesWithArgument(marker);
        // A profile whose engine had to be killed may be half written: no seed of it.
        if (!left.isEmpty()) endedInOrder = false;
        QElapsedTimer t;
        t.start();
        while (!left.isEmpty() && t.elapsed() <= kExitWaitMs) {
            for (const qint64 p : left)
                killPid(p);
            ending << left;
            QThread::msleep(20);
            left = processesWithArgument(marker);
        }
    }
    // This program ends after its engine: none of them is still exiting.
    QElapsedTimer exiting;
    exiting.start();
    while (std::any_of(ending.cbegin(), ending.cend(), [](qint64 p) { return !processEnded(p); }) &&
           exiting.elapsed() <= kExitWaitMs)
        QThread::msleep(20);
    // Nothing may be left in the engine's process group when the watch goes.
    if (endWatchedGroup(*d_, kExitWaitMs)) endedInOrder = false;
    endWatch(*d_);
    if (endedInOrder && !d_->seeded && d_->profile)
        profile_seed::keep(d_->profile->path(), engineProgram(), d_->productVersion);
    d_->profile.reset();
    // An engine that died with a book open left its lock file in the user's
    // folder, where it would make the book look in use to every later run.
    for (const QString& book : std::exchange(d_->editedBooks, {}))
        removeStaleLock(book);
}

std::unique_ptr<Workbook> Session::newWorkbook(Status* status) {
    d_->closedBooksParts.clear();
    for (int attempt = 0; attempt < 2; ++attempt) {
        Status st = start();
        if (!st) {
            if (status) *status = st;
            return nullptr;
        }
        try {
            Reference<frame::XComponentLoader> loader(d_->desktop, UNO_QUERY_THROW);
            auto args = props({prop("Hidden", uno::Any(!d_->visible))});
            Reference<lang::XComponent> doc =
                loader->loadComponentFromURL(A("private:factory/scalc"), A("_blank"), 0, args);
            Reference<sheet::XSpreadsheetDocument> sdoc(doc, UNO_QUERY);
            if (!sdoc.is()) {
                if (status) *status = Status::failure(QStringLiteral("新しいブックを作成できません。"));
                return nullptr;
            }
            auto ws = std::make_unique<WorkbookState>();
            ws->doc = doc;
            if (!d_->visible) keepFormsInDesignMode(doc);
            ws->filter = QStringLiteral("calc8");
            if (status) *status = Status::success();
            return std::unique_ptr<Workbook>(new Workbook(*this, std::move(ws)));
        } catch (...) {
            const QString why = currentExceptionText();
            if (engineGone() && attempt == 0 && onOwnThread()) {
                shutdown();
                continue;
            }
            if (status)
                *status = Status::failure(
                    ui::reasons::withReason(QStringLiteral("新しいブックを作成できません。"), why));
            return nullptr;
        }
    }
    return nullptr;
}

void Session::readAhead(const QString& path) {
    d_->readAhead.reset();
    const QFileInfo info(io::finalTarget(path));
    if (!info.isFile()) return;
    const QString real = info.absoluteFilePath();
    try {
        d_->readAhead = SessionState::ReadAhead{real, std::async(std::launch::async, [real] {
                                                    SessionState::ReadAhead::Done done;
                                                    const auto before = FileStamp::of(real);
                                                    done.reading = readCompoundBook(real);
                                                    if (before && FileStamp::of(real) == before)
                                                        done.stamp = before;
                                                    return done;
                                                })};
    } catch (const std::system_error&) {
        // No thread for it: the opening reads the file itself.
        d_->readAhead.reset();
    }
}

std::unique_ptr<Workbook> Session::open(const QString& path, OpenMode mode, Status* status,
                                        const QString& filter, const QString& password,
                                        const QString& filterOptions) {
    auto fail = [&](const QString& why, bool passwordAsked = false) -> std::unique_ptr<Workbook> {
        if (status) {
            *status = Status::failure(why);
            status->passwordAsked = passwordAsked;
        }
        return nullptr;
    };
    // What earlier books held goes now, while the engine is at work anyway.
    d_->closedBooksParts.clear();
    // Through a link, the book the link names is the one opened, locked and saved.
    const QFileInfo info(io::finalTarget(path));
    if (!info.isFile()) return fail(QStringLiteral("ファイルが見つかりません。") + path);
    if (!info.isReadable()) return fail(QStringLiteral("ファイルを読めません。") + path);
    // The engine takes an empty file for an empty book.
    if (filterOptions.isEmpty() && info.size() == 0)
        return fail(QStringLiteral("ブックではありません。") + path);
    const QString real = info.absoluteFilePath();
    // A compound file (an .xls, an encrypted book) is read here, whole: one
    // whose structure does not hold together is refused, as the engine would
    // read only part of it and a save would write that part over the rest.
    // The reading is kept as the book's for what the open and a save take
    // from the file.
    std::optional<xls::CompoundFile> compound;
    if (filterOptions.isEmpty()) {
        xls::CompoundFile::Reading reading = readingOf(*d_, real);
        if (reading.damaged) return fail(damagedBookReason() + path);
        compound = std::move(reading.file);
    }
    // A lock file an engine of ours left when it died does not mean the book
    // is in use; it goes whatever the book is opened for.
    removeStaleLock(real);
    // Whether a lock was beside the book as the engine began to open it: one
    // that is there after an engine died opening it is that engine's own,
    // maybe with no entry in it yet.
    bool lockBefore = false;
    // An open the engine did not finish because it ended says so, not that
    // the file is no book.
    auto ended = [&]() -> std::unique_ptr<Workbook> {
        if (onOwnThread()) shutdown();
        if (!lockBefore) removeLockOfDeadOpen(real);
        fail(ui::reasons::text(ui::reasons::Common::EngineEnded) + path);
        if (status) status->engineEnded = true;
        return nullptr;
    };
    if (mode == OpenMode::Editable && !writable(info))
        return fail(QStringLiteral("ブックに書き込む権限がありません。") + path);
    // The engine keeps a lock file beside a book it edits, named after the
    // book with eight characters more: a name too long for that cannot be edited.
    if (mode == OpenMode::Editable &&
        QFile::encodeName(QFileInfo(lockFilePath(real)).fileName()).size() > NAME_MAX)
        return fail(QStringLiteral("ファイル名が長すぎます。") + path);
    for (int attempt = 0; attempt < 2; ++attempt) {
        Status st = start();
        if (!st && attempt == 0) return fail(st.error);
        if (!st) {
            // The engine ended as it opened the book and did not come up
            // again: its end is the cause, and its lock goes.
            ended();
            if (status) status->error += QLatin1Char('\r') + st.error;
            return nullptr;
        }
        // An engine that ended in the first attempt left its lock.
        if (attempt > 0) lockBefore ? removeStaleLock(real) : removeLockOfDeadOpen(real);
        lockBefore = QFileInfo::exists(lockFilePath(real));
        rtl::Reference<RefusingHandler> handler(new RefusingHandler);
        try {
            // The engine hands back the book already open instead of a second
            // copy; two owners of one book would close it under each other.
            auto open = d_->desktop->getComponents()->createEnumeration();
            while (open->hasMoreElements()) {
                Reference<frame::XModel> m(open->nextElement(), UNO_QUERY);
                if (m.is() && m->getURL() == fileUrl(real))
                    return fail(QStringLiteral("ブックは使用中です。") + path);
            }
            Reference<frame::XComponentLoader> loader(d_->desktop, UNO_QUERY_THROW);
            std::vector<beans::PropertyValue> args{
                prop("Hidden", uno::Any(!d_->visible)),
                prop("ReadOnly", uno::Any(mode == OpenMode::ReadOnly)),
                prop("MacroExecutionMode", uno::Any(sal_Int16(0))),
                prop("UpdateDocMode", uno::Any(sal_Int16(0))),
                prop("InteractionHandler", uno::Any(Reference<task::XInteractionHandler>(handler.get())))};
            if (!filter.isEmpty()) args.push_back(prop("FilterName", uno::Any(ou(filter))));
            if (!password.isEmpty()) args.push_back(prop("Password", uno::Any(ou(password))));
            if (!filterOptions.isEmpty()) args.push_back(prop("FilterOptions", uno::Any(ou(filterOptions))));
            Reference<lang::XComponent> doc =
                loader->loadComponentFromURL(fileUrl(real), A("_blank"), 0, props(args));
            if (mode == OpenMode::Editable && !d_->editedBooks.contains(real)) d_->editedBooks << real;
            auto ws = std::make_unique<WorkbookState>();
            ws->doc = doc;
            if (!d_->visible) keepFormsInDesignMode(doc);
            Reference<sheet::XSpreadsheetDocument> sdoc(doc, UNO_QUERY);
            if (!sdoc.is()) {
                ws->closeDoc();
                if (!engineAnswers(d_->desktop)) return ended();
                if (handler->passwordAsked)
                    return fail(QStringLiteral("パスワードが必要です。") + path, true);
                if (handler->inUse) return fail(QStringLiteral("ブックは使用中です。") + path);
                if (handler->notWorkbook) return fail(QStringLiteral("ブックではありません。") + path);
                return fail(QStringLiteral("ブックを開けません。") + path);
            }
            ws->filter = detectedFilter(doc);
            ws->path = real;
            ws->password = password;
            if (compound && ws->filter == QLatin1String("MS Excel 97"))
                ws->keepLoadedFile(*std::move(compound));
            compound.reset();
            // The workbook program keeps a landscape page of a sheet that never met a
            // printer; the engine loads it portrait.
            if (ws->filter == QLatin1String("MS Excel 97")) {
                const QByteArray& stream = ws->loadedStream();
                keepLandscape(*ws, xls::landscapeWithoutPrinter(stream));
                ws->views = xls::sheetViews(stream);
                ws->namesLost = xls::lostNames(stream);
            }
            if (mode == OpenMode::Editable && ws->filter == QLatin1String("MS Excel 97") &&
                Reference<frame::XStorable>(doc, UNO_QUERY_THROW)->isReadonly() &&
                xls::readOnlyRecommended(ws->loadedStream()))
                editDespiteRecommendation(doc);
            auto book = std::unique_ptr<Workbook>(new Workbook(*this, std::move(ws)));
            // Any file at all opens through the text import; only workbooks count.
            if (filterOptions.isEmpty() && !isWorkbookFilter(book->filterName())) {
                book.reset();
                if (!engineAnswers(d_->desktop)) return ended();
                return fail(QStringLiteral("ブックではありません。") + path);
            }
            // A book the engine opened read-only is in use elsewhere; one it
            // gives no answer about may have been lost with the engine.
            if (const std::optional<bool> readOnly = mode == OpenMode::Editable ? book->isReadOnly() : false;
                readOnly != false) {
                book.reset();
                if (!readOnly && !engineAnswers(d_->desktop)) return ended();
                return fail(QStringLiteral("ブックは使用中です。") + path);
            }
            if (status) *status = Status::success();
            return book;
        } catch (...) {
            const QString why = currentExceptionText();
            // A load cut short by the engine's end may say no more than that
            // it failed: the engine is asked whether it is still there.
            const bool gone = engineGone() || !engineAnswers(d_->desktop);
            if (gone && attempt == 0 && onOwnThread()) {
                shutdown();
                continue;
            }
            if (gone) return ended();
            if (handler->passwordAsked) return fail(QStringLiteral("パスワードが必要です。") + path, true);
            if (handler->inUse) return fail(QStringLiteral("ブックは使用中です。") + path);
            if (handler->notWorkbook) return fail(QStringLiteral("ブックではありません。") + path);
            // The engine's own words are all there is to tell why.
            return fail(QStringLiteral("ブックを開けません。") + path +
                        (why.isEmpty() ? QString() : QLatin1Char('\r') + why));
        }
    }
    return fail(QStringLiteral("ブックを開けません。") + path);
}

QString Session::engineSetting(const QString& nodePath, const QString& name) {
    if (!d_->context.is()) return {};
    return configValue(d_->context, nodePath, name);
}

QStringList Session::printers() { return print_system::queues(); }

QString Session::defaultPrinter() { return print_system::defaultQueue(); }

}  // namespace kx::office
