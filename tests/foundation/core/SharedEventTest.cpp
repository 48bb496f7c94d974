/*
 * Checks an event whose handler list may be changed from several threads and from inside a running
 * raise. The number that Subscribe returns is the key for removing that handler later, and a
 * copied event takes no handlers along.
 */
#include "foundation/core/SharedEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace torvane {
namespace {

TEST(SharedEvent, HandlersAddedFromManyThreadsAreAllKept) {
    SharedEvent event;
    std::atomic<int> calls{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) event.Subscribe([&] { ++calls; });
        });
    }
    for (auto& thread : threads) thread.join();
    // Four threads with 50 subscriptions each give 200; a lost update to the list would show up as
    // a smaller count.
    EXPECT_EQ(event.Count(), 200u);
    event.Raise();
    EXPECT_EQ(calls.load(), 200);
}

TEST(SharedEvent, ARaiseCallsTheHandlersAsTheyWereWhenItBegan) {
    SharedEvent event;
    std::vector<std::string> calls;
    SharedEvent::Subscription first = 0;
    // The handler reads first by reference, because the number is known only once Subscribe has
    // returned; a copy would still hold 0.
    first = event.Subscribe([&] {
        calls.push_back("first");
        event.Unsubscribe(first);
        event.Subscribe([&] { calls.push_back("added"); });
    });
    event.Subscribe([&] { calls.push_back("second"); });

    event.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"})) << "a handler added meanwhile waits for the next raise";
    calls.clear();
    event.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "added"})) << "a handler that removed itself is gone";

    const SharedEvent copy(event);
    EXPECT_FALSE(copy.HasSubscribers()) << "a copy starts without handlers";
    EXPECT_TRUE(event.HasSubscribers());
}

}  // namespace
}  // namespace torvane
