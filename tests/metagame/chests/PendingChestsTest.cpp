/*
 * Checks that the set of pending chests tells entries apart by object, not by chest id, and that
 * its events match what really went in or out. Each test counts events through a subscription made
 * before the first change.
 */
#include "metagame/chests/PendingChests.h"

#include <gtest/gtest.h>

namespace torvane {
namespace {

using Pending = PendingChests::PendingChest;

TEST(PendingChestsTest, EntriesAreMembersByIdentity) {
    PendingChests set;
    int added = 0;
    set.Added().Subscribe([&](const PendingChests::Entry&) { ++added; });
    const UniqueId chest = UniqueId::Generate();
    auto first = std::make_shared<Pending>(chest);
    EXPECT_TRUE(set.Add(first));
    EXPECT_FALSE(set.Add(first));
    // A second object for the same chest is a new member, so one chest can be pending twice.
    EXPECT_TRUE(set.Add(std::make_shared<Pending>(chest)));
    EXPECT_EQ(set.Count(), 2u);
    EXPECT_EQ(added, 2);
    EXPECT_EQ(set.GetListenerCount(), 1u);
}

TEST(PendingChestsTest, EveryWayOutRaisesRemovedPerEntry) {
    PendingChests set;
    int removed = 0;
    set.Removed().Subscribe([&](const PendingChests::Entry&) { ++removed; });
    const UniqueId wanted = UniqueId::Generate();
    auto a = std::make_shared<Pending>(wanted);
    set.Add(a);
    set.Add(std::make_shared<Pending>(UniqueId::Generate()));
    set.Add(std::make_shared<Pending>(UniqueId::Generate()));

    EXPECT_FALSE(set.Remove(std::make_shared<Pending>(wanted)));
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(set.RemoveWhere([&](const Pending& p) { return p.ItemId() == wanted; }), 1);
    EXPECT_EQ(removed, 1);
    EXPECT_FALSE(set.Contains(a));
    // Clearing raises the event for both entries left, which brings the count from 1 to 3.
    set.Clear();
    EXPECT_EQ(removed, 3);
    EXPECT_EQ(set.Count(), 0u);
}

}  // namespace
}  // namespace torvane
