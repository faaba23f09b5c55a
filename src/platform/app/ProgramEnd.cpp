#include "platform/app/ProgramEnd.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace kx::app {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
// How long the program's own thread has to begin its clean-ups after a
// signal before the interrupts run, and then before the program is ended
// without them (it is stuck in something no interrupt ends).
constexpr auto kInterruptAfter = std::chrono::seconds(2);
constexpr auto kGiveUpAfter = std::chrono::seconds(15);

struct Registry {
    std::mutex mutex;
    std::map<int, std::function<void()>> cleanups;
    std::map<int, std::function<void()>> interrupts;
    int next = 1;
};

Registry& registry() {
    static Registry* r = new Registry;  // never destroyed: clean-ups may run from atexit
    return *r;
}

// The signal handler writes the signal's number into both pipes: one is read
// by the event loop, the other wakes the watchdog.
int eventPipe[2] = {-1, -1};
int watchPipe[2] = {-1, -1};
volatile std::sig_atomic_t signalled = 0;

std::mutex endingMutex;
std::condition_variable endingBegun;
bool ending = false;  // the clean-ups of the program's end have begun

void markEnding() {
    {
        std::lock_guard lock(endingMutex);
        ending = true;
    }
    endingBegun.notify_all();
}

bool waitForEnding(std::chrono::seconds time) {
    std::unique_lock lock(endingMutex);
    return endingBegun.wait_for(lock, time, [] { return ending; });
}

void onSignal(int sig) {
    const int saved = errno;
    signalled = 1;
    const unsigned char number = static_cast<unsigned char>(sig);
    // Nothing can be done about a full pipe here: a signal is already on its way.
    if (::write(eventPipe[1], &number, 1) < 0) {
    }
    if (::write(watchPipe[1], &number, 1) < 0) {
    }
    errno = saved;
}

[[noreturn]] void endBySignal(int sig) {
    markEnding();
    runCleanups();
    std::fflush(nullptr);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
    std::_Exit(128 + sig);
}

void runInterrupts() {
    std::vector<std::function<void()>> list;
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        for (const auto& [id, f] : r.interrupts)
            list.push_back(f);
    }
    for (const auto& f : list)
        if (f) f();
}

void watchdog() {
    unsigned char number = 0;
    while (::read(watchPipe[0], &number, 1) != 1)
        if (errno != EINTR) return;
    if (waitForEnding(kInterruptAfter)) return;
    runInterrupts();
    if (waitForEnding(kGiveUpAfter)) return;
    std::_Exit(128 + number);
}

bool makePipe(int fds[2], bool blockingRead) {
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
    if (!blockingRead) ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    return true;
}

void installHooks() {
    static bool done = false;
    if (done) return;
    done = true;
    std::atexit([] {
        markEnding();
        runCleanups();
    });
    if (!makePipe(eventPipe, false) || !makePipe(watchPipe, true)) return;
    std::thread(watchdog).detach();
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    for (int sig : kSignals)
        ::sigaction(sig, &sa, nullptr);
}

// The event side: made once the application object exists, on its thread.
void listen() {
    static QPointer<QSocketNotifier> notifier;
    QCoreApplication* app = QCoreApplication::instance();
    if (notifier || eventPipe[0] < 0 || !app || QThread::currentThread() != app->thread()) return;
    notifier = new QSocketNotifier(eventPipe[0], QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, app, [] {
        unsigned char number = 0;
        if (::read(eventPipe[0], &number, 1) == 1) endBySignal(number);
    });
}

}  // namespace

int addCleanup(std::function<void()> cleanup) {
    auto& r = registry();
    int id = 0;
    {
        std::lock_guard lock(r.mutex);
        installHooks();
        id = r.next++;
        r.cleanups.emplace(id, std::move(cleanup));
    }
    listen();
    return id;
}

void removeCleanup(int id) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.cleanups.erase(id);
}

int addInterrupt(std::function<void()> interrupt) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    int id = r.next++;
    r.interrupts.emplace(id, std::move(interrupt));
    return id;
}

void removeInterrupt(int id) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.interrupts.erase(id);
}

void runCleanups() {
    auto& r = registry();
    for (;;) {
        std::function<void()> f;
        {
            std::lock_guard lock(r.mutex);
            if (r.cleanups.empty()) return;
            auto it = std::prev(r.cleanups.end());
            f = std::move(it->second);
            r.cleanups.erase(it);
        }
        if (f) f();
    }
}

void endProgram(int code) {
    markEnding();
    runCleanups();
    std::fflush(nullptr);
    std::exit(code);
}

bool terminating() { return signalled != 0; }

FolderCleanup::FolderCleanup(const QString& folder)
    : id_(folder.isEmpty() ? -1 : addCleanup([folder] { QDir(folder).removeRecursively(); })) {}

FolderCleanup::~FolderCleanup() {
    if (id_ >= 0) removeCleanup(id_);
}

}  // namespace kx::app
