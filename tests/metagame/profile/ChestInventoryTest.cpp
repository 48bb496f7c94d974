/*
 * Takes a player's chests through being given, unlocked and opened, with a server that answers
 * only when the test says so and a clock that moves only by hand. A call returns a task and may
 * send a request; the test then answers or fails that request by its index and looks at the task,
 * the slots, the balances and the analytics. Calls refused on the client's side complete at once
 * and send nothing, which the request count shows. Indices run on through a test, so after Unlock
 * has used request 0, the opening is request 1.
 */
#include "metagame/profile/ChestInventory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "metagame/support/ProfileFixture.h"

namespace torvane::User {
namespace {

using Strings = std::vector<std::string>;
using MetagameClient::ErrorResponsePtr;

// Added to the fixture's 500 soft and 40 hard, this reward makes 530 and 41.
constexpr const char* RewardAnswer = R"({"Code":"200","Msg":"","reward":{"currency":{"soft":30,"hard":1}}})";

class ChestInventoryTest : public testing::ProfileFixture {
protected:
    void EmptySlots() {
        for (int slot = 0; slot < 4; ++slot) Chests().RemoveChestFromSlot(slot);
    }
    // Starts the chest in the slot through the server, answered at once.
    void Unlock(int slot) {
        auto started = Chests().StartUnlockingChestSlot(slot, Provider());
        // Answers the newest request, so the helper works however many were sent before it.
        requests->Answer(requests->Count() - 1);
        ASSERT_TRUE(started.IsCompletedSuccessfully());
        ASSERT_EQ(started.Result(), nullptr);
    }
    static std::string Code(const ErrorResponsePtr& error) { return error ? error->Code + " " + error->Msg : "none"; }
};

TEST_F(ChestInventoryTest, TheTutorialListComesOnceThenTheCycleRepeats) {
    const auto& info = testing::ShippedConfig()->GetGameData()->Config()->Chest();
    std::vector<UniqueId> expected(info.TutorialChests());
    // Ten more entries, taken modulo the cycle's length. The cycle starts at its first chest once
    // the tutorial list is used up; the length of that list does not shift it.
    for (int i = 0; i < 10; ++i) expected.push_back(info.ChestCycle()[static_cast<std::size_t>(i) % info.ChestCycle().size()]);
    EmptySlots();
    std::vector<UniqueId> given;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        auto chest = Chests().AddNextChestFromCycle(2);
        ASSERT_TRUE(chest);
        EXPECT_EQ(chest->Tour, 2);
        EXPECT_TRUE(chest->IsNew());
        given.push_back(chest->GetUniqueId());
        // Emptying slot 0 after each chest keeps it the lowest free slot, so the run is never
        // stopped by full slots.
        Chests().RemoveChestFromSlot(0);
    }
    EXPECT_EQ(given, expected);
    EXPECT_EQ(profile->NumberOfReceivedChests(), static_cast<int>(expected.size()));
}

TEST_F(ChestInventoryTest, TheCycleFillsTheLowestEmptySlotAndStopsWhenFull) {
    answer["Profile"]["Metadata"]["ReceivedChests"] = 1;  // restored: the next chest is the tutorial's second
    profile = Build(answer);
    // Slot 0 holds the fixture's chest and slot 2 now a silver one, which leaves 1 and 3. The
    // first chest must go to slot 1 and the second to 3; the third finds no room, gets null, and
    // leaves the received count at 3, so its place in the cycle is not lost.
    Chests().AddChestToSlot(Chests().CreateChestItem(UniqueId::Parse(testing::SilverChest), 0), 2);
    int changes = 0;
    Chests().ChestSlotChanged().Subscribe([&](const ChestInventory::ChestPtr&) { ++changes; });
    analytics->events.clear();

    auto chest = Chests().AddNextChestFromCycle(0);
    EXPECT_EQ(chest, Chests().GetChestFromSlot(1));
    EXPECT_EQ(chest->GetUniqueId(), testing::ShippedConfig()->GetGameData()->Config()->Chest().TutorialChests()[1]);
    Chests().AddNextChestFromCycle(0);
    EXPECT_EQ(profile->NumberOfReceivedChests(), 3);
    EXPECT_FALSE(Chests().HasEmptyChestSlot());
    EXPECT_EQ(Chests().AddNextChestFromCycle(0), nullptr);
    EXPECT_EQ(profile->NumberOfReceivedChests(), 3);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(analytics->events.size(), 2u);
}

TEST_F(ChestInventoryTest, StartingToUnlockLocksTheChestBeforeSendingAndOnlyOneAtATime) {
    Chests().AddChestToSlot(Chests().CreateChestItem(UniqueId::Parse(testing::SilverChest), 0), 3);
    const auto chest = Chests().GetChestFromSlot(0);
    // Notes how many requests had been sent when the slot changed. A single 0 proves that the lock
    // was set before anything went out.
    std::vector<std::size_t> sentWhenChanged;
    Chests().ChestSlotChanged().Subscribe([&](const ChestInventory::ChestPtr&) { sentWhenChanged.push_back(requests->Count()); });
    analytics->events.clear();

    auto started = Chests().StartUnlockingChestSlot(0, Provider());
    EXPECT_EQ(sentWhenChanged, std::vector<std::size_t>{0});
    EXPECT_EQ(chest->LockedUntil, clock.UtcNow() + TimeSpan::FromSeconds(900));
    ASSERT_EQ(requests->Count(), 1u);
    EXPECT_EQ(requests->Parameters(0), (Json{{"Slot", 0}}));
    EXPECT_TRUE(analytics->events.empty());
    requests->Fail(0, "500", "busy");
    EXPECT_EQ(Code(started.Result()), "500 busy");
    EXPECT_EQ(analytics->events.size(), 1u);  // reported whatever the answer

    // The failed answer does not free the chest in slot 0: it still counts as unlocking, so the
    // one in slot 3 is refused and stays without a lock. The empty slot 1 gets the same refusal,
    // and neither call reaches the server.
    auto second = Chests().StartUnlockingChestSlot(3, Provider());
    EXPECT_EQ(Code(second.Result()), "403 Invalid Slot");
    EXPECT_FALSE(Chests().GetChestFromSlot(3)->LockedUntil);
    EXPECT_EQ(Code(Chests().StartUnlockingChestSlot(1, Provider()).Result()), "403 Invalid Slot");
    EXPECT_EQ(requests->Count(), 1u);
}

TEST_F(ChestInventoryTest, OpeningASlotChestAtItsInstantAppliesTheRewardAndEmptiesTheSlot) {
    Unlock(0);
    // The lock lasts 900 seconds. Right after the start and at 899 seconds the opening is refused;
    // at exactly 900 it is allowed, so the instant itself counts as open.
    EXPECT_EQ(Code(Chests().OpenChestSlot(0, Provider()).Result().first), "403 Invalid Slot");
    clock.Advance(TimeSpan::FromSeconds(899));
    EXPECT_EQ(Code(Chests().OpenChestSlot(0, Provider()).Result().first), "403 Invalid Slot");
    clock.Advance(TimeSpan::FromSeconds(1));
    analytics->events.clear();
    auto opened = Chests().OpenChestSlot(0, Provider());
    ASSERT_EQ(requests->Count(), 2u);
    EXPECT_EQ(requests->Route(1), "metagame.chestHandler.open");
    // A second tap while the first open is out sends nothing.
    EXPECT_EQ(Code(Chests().OpenChestSlot(0, Provider()).Result().first), "403 Already Opening");
    requests->Answer(1, RewardAnswer);
    EXPECT_EQ(Code(opened.Result().first), "none");
    EXPECT_EQ(profile->SoftCurrency(), 530);
    EXPECT_EQ(profile->HardCurrency(), 41);
    EXPECT_TRUE(Chests().IsChestSlotEmpty(0));
    // The opening has to be the first event reported, ahead of those the reward may cause.
    EXPECT_EQ(analytics->events.front(), "open " + std::string(testing::WoodenChest));
}

TEST_F(ChestInventoryTest, ASuccessWithoutARewardIsAnErrorAndKeepsTheChest) {
    Unlock(0);
    clock.Advance(TimeSpan::FromSeconds(900));
    auto opened = Chests().OpenChestSlot(0, Provider());
    // The code says success but nothing was given, so the client turns it into its own 001. The
    // chest stays and its opening flag is cleared, or a later try would be refused as already
    // opening.
    requests->Answer(1, R"({"Code":"200","Msg":""})");
    EXPECT_EQ(Code(opened.Result().first), "001 Open chest answer without reward");
    EXPECT_TRUE(Chests().GetChestFromSlot(0));
    EXPECT_FALSE(Chests().GetChestFromSlot(0)->IsOpening);
    EXPECT_EQ(profile->SoftCurrency(), 500);
}

TEST_F(ChestInventoryTest, OpeningEarlyDebitsFirstGivesTheGemsBackWhenRefusedAndARefusedDebitSendsNothing) {
    // The 12 gems leave the wallet before the answer, 40 to 28, so they cannot be spent twice
    // while the request is out. The refusal puts them back.
    auto early = Chests().UnlockChestSlot(0, 12, Provider());
    EXPECT_EQ(profile->HardCurrency(), 28);
    ASSERT_EQ(requests->Count(), 1u);
    EXPECT_EQ(requests->Parameters(0), (Json{{"Slot", 0}, {"Gems", 12}}));
    requests->Fail(0, "500");
    EXPECT_EQ(Code(early.Result().first), "500 ");
    EXPECT_EQ(profile->HardCurrency(), 40) << "the server took nothing";
    EXPECT_TRUE(Chests().GetChestFromSlot(0));

    // One gem more than the wallet holds: refused before sending. The price of 1 for slot 2 could
    // be paid, so there it is the empty slot that causes the refusal.
    EXPECT_EQ(Code(Chests().UnlockChestSlot(0, 41, Provider()).Result().first), "403 Not enough hard currency");
    EXPECT_EQ(requests->Count(), 1u);
    EXPECT_EQ(profile->HardCurrency(), 40);
    EXPECT_EQ(Code(Chests().UnlockChestSlot(2, 1, Provider()).Result().first), "403 Invalid Slot");
}

TEST_F(ChestInventoryTest, TheDailyChestNeedsItsPointsAndItsTime) {
    const auto daily = Chests().GetDailyChest();
    // The two conditions are tested apart: first the points are missing, then the 100 points are
    // there but the lock has one second left. Once that second has passed, the chest opens.
    EXPECT_EQ(Code(Chests().OpenDailyChest(Provider()).Result().first), "403 Daily not Ready");
    profile->ApplyReward(DailyChestUnlockPointsReward(100));
    daily->LockedUntil = clock.UtcNow() + TimeSpan::FromSeconds(1);
    EXPECT_EQ(Code(Chests().OpenDailyChest(Provider()).Result().first), "403 Daily not Ready");
    clock.Advance(TimeSpan::FromSeconds(1));

    auto opened = Chests().OpenDailyChest(Provider());
    ASSERT_EQ(requests->Count(), 1u);
    EXPECT_EQ(requests->Route(0), "metagame.chestHandler.openDaily");
    requests->Answer(0, RewardAnswer);
    EXPECT_EQ(Code(opened.Result().first), "none");
    EXPECT_EQ(profile->SoftCurrency(), 530);
    // One chest at most: the next one a day after the opening, and the points are spent.
    EXPECT_EQ(daily->LockedUntil, clock.UtcNow() + TimeSpan::FromSeconds(86400));
    EXPECT_EQ(daily->CurrentUnlockPoints, 0);

    // The free chest has never been locked: ready, and the next one comes after its unlock time.
    auto free = Chests().OpenFreeChest(Provider());
    EXPECT_EQ(requests->Route(1), "metagame.chestHandler.openFree");
    requests->Answer(1, RewardAnswer);
    EXPECT_EQ(Code(free.Result().first), "none");
    EXPECT_EQ(Chests().GetFreeChest()->LockedUntil, clock.UtcNow() + TimeSpan::FromSeconds(14400));
}

TEST_F(ChestInventoryTest, APendingChestLeavesOnlyWhenTheServerOpenedIt) {
    auto pending = std::make_shared<PendingChests::PendingChest>(UniqueId::Parse(testing::SilverChest));
    // The chest exists but was not added to the profile's pending list, and being listed is what
    // counts.
    EXPECT_EQ(Code(Chests().OpenPendingChest(pending, Provider()).Result().first), "403 No Pending");
    Chests().GetPendingChests().Add(pending);
    auto refused = Chests().OpenPendingChest(pending, Provider());
    EXPECT_EQ(Code(Chests().OpenPendingChest(pending, Provider()).Result().first), "403 Already Opening");
    requests->Fail(0, "500");
    EXPECT_EQ(Code(refused.Result().first), "500 ");
    EXPECT_TRUE(Chests().GetPendingChests().Contains(pending));

    // This second try is accepted because the failure cleared the opening flag while leaving the
    // chest in the list. It is request 1, as the two calls refused above sent nothing.
    auto opened = Chests().OpenPendingChest(pending, Provider());
    EXPECT_EQ(requests->Parameters(1), (Json{{"ChestId", testing::SilverChest}}));
    requests->Answer(1, RewardAnswer);
    EXPECT_EQ(Code(opened.Result().first), "none");
    EXPECT_FALSE(Chests().GetPendingChests().Contains(pending));
    EXPECT_EQ(profile->SoftCurrency(), 530);
}

TEST_F(ChestInventoryTest, AnAnswerAfterTheProfileIsGoneChangesNothing) {
    Unlock(0);
    clock.Advance(TimeSpan::FromSeconds(900));
    auto opened = Chests().OpenChestSlot(0, Provider());
    // From here on nothing may go through the profile. The late answer has to complete the task
    // without touching the chest or the wallet that went with it.
    profile.reset();  // a reconnection replaced it
    requests->Answer(1, RewardAnswer);
    EXPECT_TRUE(opened.IsCompletedSuccessfully());
}

}  // namespace
}  // namespace torvane::User
