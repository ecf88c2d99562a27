/*
 * Tests ManualExecutor, which queues posted work until drain() runs it. drain returns how many
 * pieces ran, including work posted while draining, which runs after what was already queued.
 * pending() counts what waits. Several threads may post at once, and each thread's posts run in
 * the order that thread made them.
 */
#include "base/ManualExecutor.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace fw {
namespace {

TEST(ManualExecutorTest, DrainRunsWorkInOrderIncludingWorkPostedWhileDraining) {
    ManualExecutor executor;
    std::vector<std::string> ran;
    executor.post([&] {
        ran.push_back("a");
        executor.post([&] { ran.push_back("c"); });
    });
    executor.post([&] { ran.push_back("b"); });

    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(executor.pending(), 2u);
    // The count is 3: a and b were queued, and c, posted by a, ran after b.
    EXPECT_EQ(executor.drain(), 3u);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(executor.pending(), 0u);
    EXPECT_EQ(executor.drain(), 0u);
}

TEST(ManualExecutorTest, ConcurrentPostsAllRunInEachThreadsOrder) {
    constexpr int kThreads = 4;
    constexpr int kPosts = 1000;
    ManualExecutor executor;
    std::vector<std::vector<int>> seen(kThreads);
    {
        std::vector<std::jthread> posters;
        for (int t = 0; t < kThreads; ++t) {
            posters.emplace_back([&executor, &seen, t] {
                for (int i = 0; i < kPosts; ++i) {
                    executor.post([&seen, t, i] { seen[t].push_back(i); });
                }
            });
        }
    }

    EXPECT_EQ(executor.drain(), std::size_t{kThreads * kPosts});
    std::vector<int> expected(kPosts);
    for (int i = 0; i < kPosts; ++i) {
        expected[i] = i;
    }
    // Only each thread's own order is checked; how threads interleave is left open.
    for (const auto& one : seen) {
        EXPECT_EQ(one, expected);
    }
}

} // namespace
} // namespace fw
