#include "platform/app/ProgramEnd.h"

#include <gtest/gtest.h>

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
