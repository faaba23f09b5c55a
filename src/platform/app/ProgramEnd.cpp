#include "platform/app/ProgramEnd.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

namespace kx::app {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<int, std::function<void()>> cleanups;
    int next = 1;
};

Registry& registry() {
    static Registry* r = new Registry;  // never destroyed: clean-ups may run from atexit
    return *r;
}

void onSignal(int sig) {
    runCleanups();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void installHooks() {
    static bool done = false;
    if (done) return;
    done = true;
    std::atexit([] { runCleanups(); });
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    std::signal(SIGHUP, onSignal);
}

}  // namespace

int addCleanup(std::function<void()> cleanup) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    installHooks();
    int id = r.next++;
    r.cleanups.emplace(id, std::move(cleanup));
    return id;
}

void removeCleanup(int id) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.cleanups.erase(id);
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
    runCleanups();
    std::fflush(nullptr);
    std::exit(code);
}

}  // namespace kx::app
