/*
 * Checks the rules by which a single chest waits, piles up, opens and picks its reward row. Each
 * test makes a chest of some kind and timing on a clock that moves only when told, then sets its
 * lock, points or tour directly. The lock instant is the shared thread: remaining time, the number
 * of waiting chests and the cap on points all follow from it, and opening a daily or free chest
 * moves it.
 */
#include "metagame/chests/ChestItem.h"

#include <gtest/gtest.h>

#include <vector>

#include "metagame/chests/ChestFixtures.h"
#include "metagame/chests/SettableClock.h"

namespace torvane {
namespace {

using testing::MakeChestData;
using testing::SettableClock;
using Type = ChestData::ChestType;

// In seconds, the unit of the unlock times and lock offsets in the tables.
constexpr std::int64_t Hour = 3600;

class ChestItemTest : public ::testing::Test {
protected:
    // The chest works on the fixture's clock, so moving that clock later also changes what an
    // existing chest answers.
    ChestData::Item Make(Type type, int unlockTime, int maxAccumulated = 1, int unlockPoints = 0, int rows = 1) {
        return ChestData::Item(MakeChestData(type, unlockTime, maxAccumulated, unlockPoints, rows), clock);
    }
    // A negative value gives an instant ahead of now, which the tables use for chests still under
    // their lock.
    DateTime Ago(std::int64_t seconds) const { return clock.UtcNow() - TimeSpan::FromSeconds(seconds); }
    DateTime Ahead(std::int64_t seconds) const { return clock.UtcNow() + TimeSpan::FromSeconds(seconds); }

    SettableClock clock;
};

TEST_F(ChestItemTest, SlotChestWaitsUntilStartedThenUnlocksAfterItsTime) {
    auto chest = Make(Type::Cycle, 60);
    EXPECT_FALSE(chest.IsUnlocking());
    EXPECT_EQ(chest.RemainingTimeToUnlock(), TimeSpan::FromSeconds(60));
    EXPECT_FALSE(chest.CanOpen());

    // For a slot chest the lock is the instant its waiting ends, so 50 s ahead on a 60 s chest
    // means 10 s have passed.
    chest.LockedUntil = Ahead(50);  // started 10 s ago
    EXPECT_TRUE(chest.IsUnlocking());
    EXPECT_EQ(chest.RemainingTimeToUnlock(), TimeSpan::FromSeconds(50));
    EXPECT_FALSE(chest.CanOpen());

    // This lands exactly on the end of the lock, which already counts as unlocked.
    clock.Advance(TimeSpan::FromSeconds(50));
    EXPECT_FALSE(chest.IsUnlocking());
    EXPECT_EQ(chest.RemainingTimeToUnlock(), TimeSpan());
    EXPECT_TRUE(chest.CanOpen());

    auto instant = Make(Type::Tutorial, 0);
    EXPECT_TRUE(instant.CanOpen());
}

TEST_F(ChestItemTest, ZeroLockCountsAsAbsent) {
    for (Type type : {Type::Daily, Type::Free, Type::Cycle}) {
        auto absent = Make(type, 3600, 3, 10);
        auto zero = Make(type, 3600, 3, 10);
        zero.LockedUntil = DateTime::MinValue();
        // The two chests differ only in having no lock or the smallest date as lock. They are
        // compared with each other, so the test holds whatever the right answers are for each
        // kind.
        EXPECT_EQ(zero.CurrentAccumulated(), absent.CurrentAccumulated());
        EXPECT_EQ(zero.RemainingTimeToUnlock(), absent.RemainingTimeToUnlock());
        EXPECT_EQ(zero.IsUnlocking(), absent.IsUnlocking());
        EXPECT_EQ(zero.CanOpen(), absent.CanOpen());
    }
}

// An empty lock means the chest was never locked, and a negative one puts the lock in the future.
struct AccumulationCase {
    Type type;
    int unlockTime;
    int maxAccumulated;
    std::optional<std::int64_t> lockedSecondsAgo;
    int accumulated;
};

TEST_F(ChestItemTest, CurrentAccumulatedCountsChestsSinceTheLock) {
    // Up to and including the lock's instant the count is 0. After it, the count is the whole
    // periods passed plus one, up to the maximum: 5 hours at one per hour would give 6 and is cut
    // to 3.
    const std::vector<AccumulationCase> cases = {
        {Type::Daily, 3600, 3, std::nullopt, 1},  // never locked: one waiting
        {Type::Daily, 3600, 3, -600, 0},          // locked 10 minutes ahead
        {Type::Daily, 3600, 3, 0, 0},             // at the very instant of the lock
        {Type::Daily, 3600, 3, 90 * 60, 2},       // 1.5 periods: trunc(1.5) + 1
        {Type::Daily, 3600, 3, 5 * Hour, 3},      // capped at the maximum
        {Type::Free, 3600, 1, 10 * Hour, 1},
        {Type::Cycle, 3600, 3, 5 * Hour, 0},  // only daily and free chests pile up
        {Type::Daily, 0, 3, 1, 3},            // no unlock time: full at once, no division by zero
        {Type::Free, 0, 2, 0, 0},
    };
    for (const auto& c : cases) {
        // The chests ask for 10 points and have none, which shows that the count depends on time
        // alone.
        auto chest = Make(c.type, c.unlockTime, c.maxAccumulated, 10);
        if (c.lockedSecondsAgo) chest.LockedUntil = Ago(*c.lockedSecondsAgo);
        EXPECT_EQ(chest.CurrentAccumulated(), c.accumulated) << static_cast<int>(c.type) << " T=" << c.unlockTime;
    }
}

TEST_F(ChestItemTest, DailyChestNeedsPointsAndTimeFreeChestOnlyTime) {
    auto daily = Make(Type::Daily, 3600, 1, 10);
    daily.CurrentUnlockPoints = 10;
    EXPECT_TRUE(daily.CanOpen());
    EXPECT_FALSE(daily.IsUnlocking());
    // One point short keeps the chest unlocking even though no time is left to wait.
    daily.CurrentUnlockPoints = 9;
    EXPECT_FALSE(daily.CanOpen());
    EXPECT_TRUE(daily.IsUnlocking());
    daily.CurrentUnlockPoints = 10;
    daily.LockedUntil = Ahead(1);
    EXPECT_FALSE(daily.CanOpen());
    EXPECT_EQ(daily.RemainingTimeToUnlock(), TimeSpan::FromSeconds(1));

    auto free = Make(Type::Free, 3600);
    free.LockedUntil = clock.UtcNow();
    EXPECT_TRUE(free.CanOpen());  // at the lock's instant it can open while none is accumulated yet
    EXPECT_EQ(free.CurrentAccumulated(), 0);

    // A quest chest goes by points alone: 12 of 10 open it, though it was never started and has an
    // unlock time of an hour.
    auto quest = Make(Type::Quest, 3600, 1, 10);
    quest.CurrentUnlockPoints = 12;
    EXPECT_TRUE(quest.CanOpen());
    for (Type never : {Type::Unknown, Type::Store, Type::Clan}) EXPECT_FALSE(Make(never, 0).CanOpen());
}

TEST_F(ChestItemTest, DailyPointsAreCappedByTheChestsAvailable) {
    auto daily = Make(Type::Daily, 3600, 3, 10);
    // An hour and a half at one chest per hour makes two available, so the cap is 2 times 10, or
    // 20 points.
    daily.LockedUntil = Ago(90 * 60);
    std::vector<std::pair<int, int>> events;
    daily.OnUnlockPointsChanged().Subscribe([&](int points, int change) { events.emplace_back(points, change); });
    // Listeners get the change that really took place: asking for 50 reports 20, and taking 30
    // from 20 reports -20.
    daily.UpdateUnlockPoints(50);
    EXPECT_EQ(daily.CurrentUnlockPoints, 20);
    daily.UpdateUnlockPoints(-30);
    EXPECT_EQ(daily.CurrentUnlockPoints, 0);

    auto waiting = Make(Type::Daily, 3600, 3, 10);
    // With the lock still ahead no chest is available and the cap is 0. The event is raised all
    // the same, with no change in it.
    waiting.LockedUntil = Ahead(600);
    waiting.OnUnlockPointsChanged().Subscribe([&](int points, int change) { events.emplace_back(points, change); });
    waiting.UpdateUnlockPoints(5);
    EXPECT_EQ(waiting.CurrentUnlockPoints, 0);

    // A quest chest has no such cap and keeps all 25 points, while a free chest takes none.
    auto quest = Make(Type::Quest, 0, 1, 10);
    quest.UpdateUnlockPoints(25);
    EXPECT_EQ(quest.CurrentUnlockPoints, 25);
    auto free = Make(Type::Free, 3600);
    free.UpdateUnlockPoints(25);
    EXPECT_EQ(free.CurrentUnlockPoints, 0);

    EXPECT_EQ(events, (std::vector<std::pair<int, int>>{{20, 20}, {0, -20}, {0, 0}}));
}

// The expected lock is relative to now, so a negative value lies in the past and leaves chests
// waiting.
struct ReopenCase {
    const char* name;
    Type type;
    int maxAccumulated;
    std::optional<std::int64_t> lockedSecondsAgo;
    int points;
    std::int64_t lockAfterSecondsFromNow;
    int accumulatedAfter;
    int pointsAfter;
};

TEST_F(ChestItemTest, UpdateAfterOpenRelocksAndTakesOneChestOfPoints) {
    // Below the maximum the lock moves on by one period: 90 minutes ago becomes 30 minutes ago,
    // and two chests become one. A full stack counts from now instead: with three chests the lock
    // is set one hour back, which leaves two, and with a single chest one hour ahead, which leaves
    // none.
    const std::vector<ReopenCase> cases = {
        {"full stack keeps M-1 and the next in T", Type::Daily, 3, 5 * Hour, 30, -Hour, 2, 20},
        {"one available: the rhythm goes on", Type::Daily, 3, 30 * 60, 10, 30 * 60, 0, 0},
        {"two of three: one fewer", Type::Daily, 3, 90 * 60, 20, -30 * 60, 1, 10},
        {"never locked", Type::Daily, 3, std::nullopt, 10, Hour, 0, 0},
        {"single free chest", Type::Free, 1, 10 * Hour, 0, Hour, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto chest = Make(c.type, 3600, c.maxAccumulated, c.type == Type::Daily ? 10 : 0);
        if (c.lockedSecondsAgo) chest.LockedUntil = Ago(*c.lockedSecondsAgo);
        chest.CurrentUnlockPoints = c.points;
        chest.UpdateAfterOpen();
        ASSERT_TRUE(chest.LockedUntil);
        EXPECT_EQ(*chest.LockedUntil - clock.UtcNow(), TimeSpan::FromSeconds(c.lockAfterSecondsFromNow));
        EXPECT_EQ(chest.CurrentAccumulated(), c.accumulatedAfter);
        EXPECT_EQ(chest.CurrentUnlockPoints, c.pointsAfter);
    }

    // Points beyond the price are kept, 12 less 10 leaving 2, and no lock is set on a quest chest.
    auto quest = Make(Type::Quest, 0, 1, 10);
    quest.CurrentUnlockPoints = 12;
    quest.UpdateAfterOpen();
    EXPECT_EQ(quest.CurrentUnlockPoints, 2);
    EXPECT_FALSE(quest.LockedUntil);
}

TEST_F(ChestItemTest, RewardRowFollowsTourOrClanLevelWithinTheRows) {
    // Each row's minimum soft currency is its own number, so the value read tells which of the
    // rows 0 to 2 was chosen. Tour 7 is held to the last one.
    auto chest = Make(Type::Cycle, 60, 1, 0, 3);
    chest.Tour = 7;
    EXPECT_EQ(chest.Items()->MinSoft(), 2);
    chest.Tour = 1;
    EXPECT_EQ(chest.Items()->MinSoft(), 1);
    chest.Tour = -4;  // never an index below the rows
    EXPECT_EQ(chest.Items()->MinSoft(), 0);

    auto clan = Make(Type::Clan, 0, 1, 0, 3);
    // Tour and level disagree here, so row 0 proves that a clan chest goes by its level.
    clan.Tour = 2;
    clan.Level = 0;
    EXPECT_EQ(clan.Items()->MinSoft(), 0);
    auto rowless = Make(Type::Cycle, 60, 1, 0, 0);
    EXPECT_EQ(rowless.Items(), nullptr);
    EXPECT_EQ(rowless.GetMaxQuantity(), 0);
}

}  // namespace
}  // namespace torvane
