// Time from a launcher program's start to its window being shown (for
// RKAINIT: the start screen's window it hands over to): the
// program is started under a private Xvfb, and the time is taken when the X
// server maps its first top-level window (the root window's MapNotify), so
// the program needs no timing hook of its own. Each start has a data folder
// as a user's looks after some use: both data folders made by an earlier
// start, a background picture chosen, the sample files in the analysis folder.
// Prints every start and the median of each program.
//
//   bench_launcher [--runs N]   (5 when not given)

#include "BenchFigures.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

extern char** environ;

namespace {

const QString kPrograms = QStringLiteral(SUITE_PROGRAM_DIR "/");

// An Xvfb of our own on the first free display, which it reports through -displayfd.
class Xvfb {
public:
    Xvfb() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"/usr/bin/Xvfb", "-displayfd", fd.c_str(), "-screen", "0",
                              "1280x1024x24",  "-nolisten",  "tcp",      nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (rc != 0) {
            pid_ = 0;
            ::close(fds[0]);
            return;
        }
        std::string number;
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~Xvfb() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = 0;
    std::string display_;
};

// The process that owns the window (_NET_WM_PID), or 0.
pid_t ownerOf(xcb_connection_t* x, xcb_window_t window) {
    const char name[] = "_NET_WM_PID";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 1, sizeof name - 1, name), nullptr);
    if (!atom) return 0;
    pid_t pid = 0;
    if (xcb_get_property_reply_t* r = xcb_get_property_reply(
            x, xcb_get_property(x, 0, window, atom->atom, XCB_ATOM_CARDINAL, 0, 1), nullptr)) {
        if (xcb_get_property_value_length(r) == 4)
            pid = *static_cast<const uint32_t*>(xcb_get_property_value(r));
        std::free(r);
    }
    std::free(atom);
    return pid;
}

// One start: the milliseconds until a top-level window was mapped, or none
// when the program showed nothing within 20 s. The program that showed it
// (the one started, or the one it handed over to) is ended afterwards.
std::optional<double> timeToWindow(xcb_connection_t* x, const QString& program,
                                   const QProcessEnvironment& env) {
    while (xcb_generic_event_t* e = xcb_poll_for_event(x))
        std::free(e);
    QProcess p;
    p.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    p.start(program, {});
    std::optional<double> ms;
    xcb_window_t shown = 0;
    pollfd pfd{xcb_get_file_descriptor(x), POLLIN, 0};
    while (!ms && clock.elapsed() < 20000) {
        ::poll(&pfd, 1, 20);
        while (xcb_generic_event_t* e = xcb_poll_for_event(x)) {
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(e);
            if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY && !map->override_redirect && !ms) {
                ms = clock.nsecsElapsed() / 1e6;
                shown = map->window;
            }
            std::free(e);
        }
    }
    if (const pid_t owner = shown ? ownerOf(x, shown) : 0; owner > 0 && owner != p.processId()) {
        ::kill(owner, SIGKILL);
        // Not our child: wait until it is gone, so the next start finds no instance running.
        while (::kill(owner, 0) == 0)
            ::usleep(10000);
    }
    p.kill();
    p.waitForFinished();
    return ms;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Case {
    const char* title;
    QString program;
};

}  // namespace

int main(int argc, char** argv) {
    const int starts = kx::bench::runsOption(argc, argv, 5);
    Xvfb xvfb;
    if (xvfb.display().empty()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    xcb_connection_t* x = xcb_connect(xvfb.display().c_str(), nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "cannot connect to %s\n", xvfb.display().c_str());
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);

    QTemporaryDir home;
    const QString appData = home.filePath(QStringLiteral("AppData"));
    QDir().mkpath(appData);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(xvfb.display()));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
    env.insert(QStringLiteral("APPDATA"), appData);
    env.insert(QStringLiteral("KX_MESSAGE_LOG"), home.filePath(QStringLiteral("messages.log")));
    env.remove(QStringLiteral("KX_KEY_SCRIPT"));

    const std::vector<Case> cases = {
        {"RKAMENU window", kPrograms + QStringLiteral("RKAMENU")},
        {"RKAGATE window", kPrograms + QStringLiteral("RKAGATE")},
        // A later start of the first-start program hands over to the start screen.
        {"RKAINIT to RKAGATE window", kPrograms + QStringLiteral("RKAINIT")},
    };
    // A first start of each makes the data folders; it is not counted.
    for (const Case& c : cases)
        timeToWindow(x, c.program, env);
    const QString analysis = appData + QStringLiteral("/KxsystemRKA/");
    QFile prm(analysis + QStringLiteral("RKAMENU.PRM"));
    if (prm.open(QIODevice::WriteOnly)) prm.write("0053");
    prm.close();
    for (const char* sample : {"サンプル_顧客情報.exl", "サンプル_購買情報.exl", "サンプルパラメータ1.EXL",
                               "サンプルパラメータ2.EXL"})
        QFile::copy(kPrograms + QString::fromUtf8(sample), analysis + QString::fromUtf8(sample));

    int failed = 0;
    for (const Case& c : cases) {
        std::vector<double> times;
        for (int i = 0; i < starts; ++i) {
            const std::optional<double> ms = timeToWindow(x, c.program, env);
            if (!ms) {
                std::printf("%-28s start %d: no window within 20 s\n", c.title, i + 1);
                ++failed;
                continue;
            }
            std::printf("%-28s start %d: %7.1f ms\n", c.title, i + 1, *ms);
            times.push_back(*ms);
        }
        if (!times.empty())
            std::printf("%-28s median of %zu: %7.1f ms\n", c.title, times.size(), median(times));
        std::fflush(stdout);
    }
    xcb_disconnect(x);
    return failed ? 1 : 0;
}
