/*
 * Fixes the rules an event follows when its handlers change it, raise it again or throw while a
 * raise is under way. Handlers append a mark to a local record, and the tests compare the record
 * with the expected order. A removal takes effect at once, also for the raise in progress, whereas
 * an added handler waits for the next raise.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/core/Event.h"

namespace torvane::platform::engine {
namespace {

// Three handlers "a", "b", "c" subscribed in that order; each case says what "a" does to the
// event while it runs, and which handlers the first and the second raise reach.
TEST(Event, ChangesDuringARaiseFollowTheRaiseRules) {
    struct Case {
        const char* name;
        std::function<void(Event<>&, std::vector<Event<>::Subscription>&, std::string&)> duringA;
        const char* firstRaise;
        const char* secondRaise;
    };
    const std::vector<Case> cases{
        {"nothing", [](auto&, auto&, auto&) {}, "abc", "abc"},
        {"removes b", [](auto& event, auto& ids, auto&) { event.Unsubscribe(ids[1]); }, "ac", "ac"},
        {"removes itself", [](auto& event, auto& ids, auto&) { event.Unsubscribe(ids[0]); }, "abc", "bc"},
        {"adds d", [](auto& event, auto&, auto& calls) { event.Subscribe([&calls] { calls += 'd'; }); }, "abc", "abcd"},
        {"clears", [](auto& event, auto&, auto&) { event.Clear(); }, "a", ""},
        {"adds d and removes it", [](auto& event, auto&, auto& calls) { event.Unsubscribe(event.Subscribe([&calls] { calls += 'd'; })); },
         "abc", "abc"},
    };
    for (const auto& test : cases) {
        Event<> event;
        std::vector<Event<>::Subscription> ids;
        std::string calls;
        // Lets "a" make its change in the first raise alone, so the second raise shows the settled
        // list. Without it, "adds d" would add another handler in each raise.
        bool changed = false;
        ids.push_back(event.Subscribe([&] {
            calls += 'a';
            if (!changed) {
                changed = true;
                test.duringA(event, ids, calls);
            }
        }));
        ids.push_back(event.Subscribe([&calls] { calls += 'b'; }));
        ids.push_back(event.Subscribe([&calls] { calls += 'c'; }));

        event.Invoke();
        EXPECT_EQ(calls, test.firstRaise) << test.name;
        calls.clear();
        event.Invoke();
        EXPECT_EQ(calls, test.secondRaise) << test.name;
    }
}

// After the reset below, the handler's own copy of the pointer is the last owner. If Unsubscribe
// destroyed the handler at once, the following read of *owned would hit freed memory; instead it
// gives 7 + 1 = 8. The id is captured by reference because Subscribe returns it only after the
// lambda has been built.
TEST(Event, AHandlerThatUnsubscribesItselfKeepsItsCapturesUntilItReturns) {
    Event<int> event;
    Event<int>::Subscription id = 0;
    auto owned = std::make_shared<int>(7);
    int seen = 0;
    id = event.Subscribe([&, owned](int value) {
        event.Unsubscribe(id);
        seen = *owned + value;
    });
    owned.reset();
    event.Invoke(1);
    EXPECT_EQ(seen, 8);
    EXPECT_TRUE(event.empty());
}

// The outer raise records 10, removes the second handler and raises again with depth 1, which
// records 11 and stops there. Neither raise then reaches the second handler, so 20 and 21 never
// appear.
TEST(Event, ANestedRaiseSkipsHandlersRemovedByTheOuterOne) {
    Event<int> event;
    std::vector<int> calls;
    Event<int>::Subscription second = 0;
    event.Subscribe([&](int depth) {
        calls.push_back(10 + depth);
        if (depth == 0) {
            event.Unsubscribe(second);
            event.Invoke(1);
        }
    });
    second = event.Subscribe([&](int depth) { calls.push_back(20 + depth); });
    event.Invoke(0);
    EXPECT_EQ(calls, (std::vector<int>{10, 11}));
    EXPECT_EQ(event.Count(), 1u);
}

TEST(Event, AThrowingHandlerLeavesTheEventUsable) {
    Event<> event;
    int calls = 0;
    const auto thrower = event.Subscribe([] { throw std::runtime_error("handler fault"); });
    // The exception passes through Invoke to the caller. The steps after it show that removing,
    // adding and raising still work, so no state of the broken raise lingers.
    EXPECT_THROW(event.Invoke(), std::runtime_error);
    event.Unsubscribe(thrower);
    event.Subscribe([&calls] { ++calls; });
    event.Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(event.IsSubscribed(thrower));
}

}  // namespace
}  // namespace torvane::platform::engine
