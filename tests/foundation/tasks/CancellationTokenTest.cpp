/*
 * Checks how a cancellation source, its token and the registrations for callbacks work together.
 * Cancel runs the callbacks itself before it returns, and a registration stops listening when it
 * is disposed or destroyed, so the caller must hold on to it for as long as the callback is
 * wanted.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "foundation/tasks/CancellationToken.h"

namespace torvane {
namespace {

TEST(CancellationToken, RunsCallbacksOnceInRegistrationOrderExceptDisposedOnes) {
    CancellationTokenSource source;
    std::vector<int> calls;
    auto first = source.Token().Register([&] { calls.push_back(1); });
    auto dropped = source.Token().Register([&] { calls.push_back(2); });
    auto third = source.Token().Register([&] { calls.push_back(3); });
    dropped.Dispose();

    source.Cancel();
    // A repeated Cancel must run nothing again, or calls would hold 1, 3, 1, 3.
    source.Cancel();
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
    EXPECT_TRUE(source.Token().IsCancellationRequested());

    // The token is already cancelled, so the callback runs inside Register.
    auto late = source.Token().Register([&] { calls.push_back(4); });
    EXPECT_EQ(calls.back(), 4);
}

TEST(CancellationToken, DestroyedRegistrationNoLongerListens) {
    CancellationTokenSource source;
    int calls = 0;
    {
        auto scoped = source.Token().Register([&] { ++calls; });
    }
    source.Cancel();
    EXPECT_EQ(calls, 0);
}

TEST(CancellationToken, ThrowingCallbackDoesNotStopTheOthers) {
    CancellationTokenSource source;
    int calls = 0;
    auto bad = source.Token().Register([] { throw std::runtime_error("listener"); });
    auto good = source.Token().Register([&] { ++calls; });
    // The failure leaves Cancel only after the remaining callbacks have run, which is why good
    // still counts one.
    EXPECT_THROW(source.Cancel(), std::runtime_error);
    EXPECT_EQ(calls, 1);
}

TEST(CancellationToken, NoneIsNeverCancelled) {
    const auto none = CancellationToken::None();
    EXPECT_FALSE(none.CanBeCanceled());
    EXPECT_FALSE(none.IsCancellationRequested());
    int calls = 0;
    auto registration = none.Register([&] { ++calls; });
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace torvane
