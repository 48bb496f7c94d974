/*
 * These tests drive RetryWhileAlive by hand, with no clock and no real work. Steps hands it an
 * alive flag and two callbacks, and keeps the completion source behind every attempt and wait, so
 * a test decides when each one ends and with what. The number of sources created so far shows how
 * far the retry loop has come.
 */
#include "app/RetryWhileAlive.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "foundation/tasks/TaskCompletionSource.h"

namespace torvane::app {
namespace {

// Each attempt and each wait between attempts completes when the test says so.
struct Steps {
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    std::vector<TaskCompletionSource<std::optional<int>>> attempts;
    std::vector<TaskCompletionSource<void>> waits;

    // The callbacks hold this, so the Steps object must stay in place and outlive the task. The
    // first attempt starts within this call: the tests complete attempts.back() right after it.
    Task<std::optional<int>> Run() {
        return RetryWhileAlive<int>(
            alive,
            [this] {
                attempts.emplace_back();
                return attempts.back().GetTask();
            },
            [this] {
                waits.emplace_back();
                return waits.back().GetTask();
            });
    }
};

TEST(RetryWhileAlive, RetriesAfterEachWaitUntilAnAttemptGivesAValue) {
    Steps steps;
    auto run = steps.Run();
    // An empty result counts as a failed attempt, and the loop goes on inside TrySetResult, so its
    // wait exists by the next line.
    steps.attempts.back().TrySetResult(std::nullopt);
    ASSERT_EQ(steps.waits.size(), 1u);
    EXPECT_EQ(steps.attempts.size(), 1u) << "the next attempt waits for the wait";
    steps.waits.back().TrySetResult();
    steps.attempts.back().TrySetResult(std::nullopt);
    steps.waits.back().TrySetResult();
    steps.attempts.back().TrySetResult(7);
    ASSERT_TRUE(run.IsCompletedSuccessfully());
    EXPECT_EQ(run.Result(), 7);
    EXPECT_EQ(steps.attempts.size(), 3u);
    EXPECT_EQ(steps.waits.size(), 2u);
}

TEST(RetryWhileAlive, StopsWithoutAValueOnceItsOwnerIsGone) {
    const struct {
        const char* goneDuring;
        std::optional<int> attemptGives;
        std::size_t waits;
    } cases[] = {
        {"an attempt that then gives a value", 7, 0},
        {"an attempt that then fails", std::nullopt, 0},
        {"the wait after a failed attempt", std::nullopt, 1},
    };
    for (const auto& c : cases) {
        Steps steps;
        auto run = steps.Run();
        // With no wait expected, the owner goes while the attempt is pending, and even a 7 is
        // dropped. Otherwise the attempt fails first, the owner goes during the wait, and no
        // second attempt follows.
        if (c.waits == 0) *steps.alive = false;
        steps.attempts.back().TrySetResult(c.attemptGives);
        if (c.waits > 0) {
            *steps.alive = false;
            steps.waits.back().TrySetResult();
        }
        ASSERT_TRUE(run.IsCompletedSuccessfully()) << c.goneDuring;
        EXPECT_EQ(run.Result(), std::nullopt) << c.goneDuring;
        EXPECT_EQ(steps.attempts.size(), 1u) << c.goneDuring;
        EXPECT_EQ(steps.waits.size(), c.waits) << c.goneDuring;
    }
}

}  // namespace
}  // namespace torvane::app
