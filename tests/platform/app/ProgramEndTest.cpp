#include "platform/app/ProgramEnd.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

using namespace kx;

TEST(ProgramEnd, CleanupsRunNewestFirstAndOnce) {
    std::vector<int> order;
    app::addCleanup([&] { order.push_back(1); });
    int removed = app::addCleanup([&] { order.push_back(99); });
    app::addCleanup([&] { order.push_back(2); });
    app::removeCleanup(removed);
    app::runCleanups();
    app::runCleanups();
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

TEST(ProgramEndDeathTest, EndProgramRunsCleanupsThenExits) {
    EXPECT_EXIT(
        {
            app::addCleanup([] { std::fputs("cleaned", stderr); });
            app::endProgram(3);
        },
        ::testing::ExitedWithCode(3), "cleaned");
}

// A termination signal is handled by the event loop, not inside the handler:
// the program goes on to its next event, runs its clean-ups there and then
// ends by the signal.
TEST(ProgramEndDeathTest, TerminationSignalRunsCleanupsFromTheEventLoop) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            app::addCleanup([] { std::fputs("cleaned\n", stderr); });
            ::kill(::getpid(), SIGTERM);
            std::fputs("went on\n", stderr);
            for (;;)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        },
        ::testing::KilledBySignal(SIGTERM), "went on\ncleaned\n");
}

// A program kept from its events (as by a call that waits on the engine) has
// the call ended by the interrupts, and then cleans up.
TEST(ProgramEndDeathTest, InterruptsFreeAProgramKeptFromItsEvents) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static std::atomic<bool> waiting{true};
            app::addCleanup([] { std::fputs("cleaned\n", stderr); });
            app::addInterrupt([] { waiting = false; });
            ::kill(::getpid(), SIGTERM);
            while (waiting)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::fputs("call returned\n", stderr);
            for (;;)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        },
        ::testing::KilledBySignal(SIGTERM), "call returned\ncleaned\n");
}
