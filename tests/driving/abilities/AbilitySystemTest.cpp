/*
 * Exercises the ability system as server, as client and offline, using a rig that registers cars
 * and steps the simulation. On the server a request is checked for rate, arguments, energy and
 * cooldown; an accepted one takes its cost, starts the cooldown and creates a behaviour under the
 * given net id. Steps then age the cooldowns, charge energy, apply the factors of running
 * behaviours and write the result to each car's record. A client works the other way round,
 * reading the record to answer checks and raise start and stop events.
 */
#include "driving/abilities/AbilitySystem.h"

#include <gtest/gtest.h>

#include <limits>

#include "support/AbilityRig.h"
#include "support/LogCapture.h"

namespace torvane {
namespace {

using testing::AbilityRig;
using testing::MakeAbility;

const PhysicsStatsFactor NitroFactor(1.3f, 1.3f, 1.0f, 1.0f, 1.0f);

class AbilitySystemTest : public ::testing::Test {
protected:
    // After the kind and a distinguishing number come the cost in units, the duration and the
    // cooldown in seconds. On the 10 unit bar used in most tests this nitro costs 5/10, half the
    // bar, runs 2.5 s and cools down for 5 s.
    std::shared_ptr<AbilityData> nitro = MakeAbility("NitroAbility", 1, 5, 2.5f, 5.0f, NitroFactor);
    std::shared_ptr<AbilityData> cheapNitro = MakeAbility("NitroAbility", 2, 3, 2.5f, 4.0f, NitroFactor);
    std::shared_ptr<AbilityData> spikes = MakeAbility("SpikeAbility", 3, 4, 12.0f, 8.0f);
    // The position in the list is the slot number: 0 is the nitro, 1 the cheaper one, 2 the
    // spikes. Slot 3 is the first that doesn't exist.
    std::vector<AbilityData::Item> Deck() const { return {{nitro, 1}, {cheapNitro, 1}, {spikes, 1}}; }
};

// Energy is a fraction from 0 to 1, and whole units are what is left after dividing by the size of
// one unit and dropping the rest: 0.99 of a 3 unit bar is 2.97, so 2.
TEST(PlayerAbilitiesUnits, FollowTheSinglePrecisionFormExactly) {
    struct Case {
        int maxUnits;
        float energy;
        int units;
    };
    // 5/12 in single precision divided by the single-precision 1/12 lands just below 5.
    const Case cases[] = {{12, 5.0f / 12.0f, 4}, {12, 6.0f / 12.0f, 6}, {10, 0.5f, 5}, {10, 1.0f, 10}, {12, 0.0f, 0}, {3, 0.99f, 2}};
    for (const auto& c : cases) {
        AbilityRig rig;
        rig.Add(11, {}, {}, c.maxUnits);
        rig.SetEnergy(11, c.energy);
        EXPECT_EQ(rig.system.GetPlayerAbilities(11)->EnergyUnits(), c.units) << c.maxUnits << " " << c.energy;
    }
}

TEST_F(AbilitySystemTest, FiresWhenEnergyCoversTheCostAndStartsTheCooldown) {
    AbilityRig rig;
    auto record = rig.Add(11, {}, Deck(), 10);
    // Exactly the cost, 5 of 10 units, so this also pins that the comparison lets equality
    // through.
    rig.SetEnergy(11, 0.5f);
    ASSERT_TRUE(rig.Use(0, 11, 100));
    const auto& player = *rig.system.GetPlayerAbilities(11);
    EXPECT_EQ(player.Energy(), 0.0f);
    EXPECT_EQ(player.Slot(0)->CooldownTimer(), 5.0f);
    EXPECT_NE(rig.system.Behaviour(100), nullptr);
    // The cooldown is read in full before this step and one step shorter in the record afterwards,
    // so the step both ages the timer and copies it out.
    rig.Steps(1);
    EXPECT_FLOAT_EQ(record->AbilitiesCooldown.at(0), 5.0f - AbilityRig::Step);
    EXPECT_EQ(record->Energy, 0.0f);
}

TEST_F(AbilitySystemTest, RefusesWithoutEnergyOrDuringTheCooldown) {
    AbilityRig rig;
    rig.Add(11, {}, Deck(), 10);
    // 0.4 is 4 units, one short of the cost of 5. A refused request must leave the energy as it
    // was.
    rig.SetEnergy(11, 0.4f);
    EXPECT_FALSE(rig.Use(0, 11, 100));
    EXPECT_EQ(rig.system.GetPlayerAbilities(11)->Energy(), 0.4f);
    EXPECT_EQ(rig.system.BehaviourCount(), 0);

    rig.SetEnergy(11, 1.0f);
    ASSERT_TRUE(rig.Use(0, 11, 101));
    rig.Run(4.9f);
    // The bar is filled again so that the cooldown is the one thing left to refuse the request. At
    // 4.9 s of 5 s it still does; 0.12 s later, at 5.02 s, the same slot fires.
    rig.SetEnergy(11, 1.0f);
    EXPECT_FALSE(rig.Use(0, 11, 102));
    rig.Run(0.12f);
    EXPECT_TRUE(rig.Use(0, 11, 103));
}

TEST_F(AbilitySystemTest, UsesOnTwoSlotsEachPayTheirOwnCost) {
    AbilityRig rig;
    rig.Add(11, {}, Deck(), 10);
    // 0.8 pays for both: 0.5 for slot 0 and 0.3 for slot 1. The subtraction is in floats, hence
    // the tolerance, and what remains can't cover the 4 units of slot 2.
    rig.SetEnergy(11, 0.8f);
    EXPECT_TRUE(rig.Use(0, 11, 100));
    EXPECT_TRUE(rig.Use(1, 11, 101));
    EXPECT_NEAR(rig.system.GetPlayerAbilities(11)->Energy(), 0.0f, 1e-6f);
    EXPECT_FALSE(rig.Use(2, 11, 102));
}

TEST_F(AbilitySystemTest, DisabledModeChangesNothing) {
    auto config = testing::QuietAbilityConfig(false);
    config->_chargePerSecondPerPosition.assign(8, 1.0f);
    AbilityRig rig(true, true, config);
    auto record = rig.Add(11, {}, Deck(), 10);
    rig.SetEnergy(11, 1.0f);
    EXPECT_FALSE(rig.Use(0, 11, 100));
    rig.Steps(10);
    EXPECT_EQ(rig.system.GetPlayerAbilities(11)->Energy(), 1.0f);
    // The car holds 1.0 while its record still reads 0, which shows that the steps of a disabled
    // system don't even copy energy out.
    EXPECT_EQ(record->Energy, 0.0f);
    EXPECT_EQ(rig.system.BehaviourCount(), 0);
}

TEST_F(AbilitySystemTest, EnergyChargesFromTheRulesAndStaysWithinTheBar) {
    auto config = testing::QuietAbilityConfig();
    // All eight positions get the same rate, so the result doesn't depend on where the car is
    // ranked.
    config->_chargePerSecondPerPosition.assign(8, 0.5f);
    AbilityRig rig(true, true, config);
    auto record = rig.Add(11, {}, Deck(), 10);
    rig.Run(1.0f);
    EXPECT_NEAR(record->Energy, 0.5f, 1e-5f);
    // Three seconds at 0.5 would come to 1.5; the bar holds it at exactly 1.0. Below zero the same
    // holds: -0.5 plus one step's charge is still negative and is raised to 0.
    rig.Run(2.0f);
    EXPECT_EQ(record->Energy, 1.0f);
    rig.SetEnergy(11, -0.5f);
    rig.Steps(1);
    EXPECT_EQ(record->Energy, 0.0f);
}

TEST_F(AbilitySystemTest, NitroRaisesTheOwnersTopSpeedForItsDurationOnly) {
    AbilityRig rig;
    rig.Add(11, {}, Deck(), 10);
    // A second car close by shows that the boost stays with its owner.
    rig.Add(12, {0.0f, 0.0f, 5.0f}, Deck(), 10);
    rig.SetEnergy(11, 1.0f);
    ASSERT_TRUE(rig.Use(0, 11, 100));
    int steps = 0;
    // The factor is checked after the step, including the one that ends the behaviour, so the
    // boost must still apply in that last step. It is gone one step later. The limit of 1000 keeps
    // a behaviour that doesn't end from hanging the test.
    while (rig.system.BehaviourCount() > 0 && steps < 1000) {
        rig.Steps(1);
        ++steps;
        ASSERT_FLOAT_EQ(rig.Factor(11).UTopSpeed(), 1.3f) << steps;
        ASSERT_EQ(rig.Factor(12).UTopSpeed(), 1.0f);
    }
    // 2.5 s of 0.02 s steps, to float precision.
    EXPECT_NEAR(steps, 125, 1);
    EXPECT_EQ(rig.cars[11]->AffectingIds, std::vector<UniqueId>{nitro->GetUniqueId()});
    rig.Steps(1);
    EXPECT_EQ(rig.Factor(11).UTopSpeed(), 1.0f);
    EXPECT_TRUE(rig.cars[11]->AffectingIds.empty());
}

TEST_F(AbilitySystemTest, DestroyingAnUnknownNetIdStillReportsTheFinish) {
    AbilityRig rig;
    std::vector<std::int16_t> finished;
    rig.system.OnFinishAbility.Subscribe([&](std::int16_t netId) { finished.push_back(netId); });
    rig.system.DestroyBehaviour(77);
    EXPECT_EQ(finished, std::vector<std::int16_t>{77});
}

TEST_F(AbilitySystemTest, FinishedBehavioursAreDestroyedAndReported) {
    AbilityRig rig;
    rig.Add(11, {}, Deck(), 10);
    rig.SetEnergy(11, 1.0f);
    std::vector<std::int16_t> finished;
    rig.system.OnFinishAbility.Subscribe([&](std::int16_t netId) { finished.push_back(netId); });
    ASSERT_TRUE(rig.Use(0, 11, 100));
    // 2.48 s is 124 steps, one short of the nominal 125. The two steps that follow allow for the
    // rounding of one step either way.
    rig.Run(2.48f);
    EXPECT_TRUE(finished.empty());
    rig.Steps(2);
    EXPECT_EQ(finished, std::vector<std::int16_t>{100});
    EXPECT_EQ(rig.system.Behaviour(100), nullptr);
}

TEST_F(AbilitySystemTest, MaliciousRequestsChangeNothing) {
    struct Case {
        const char* what;
        int slot;
        std::int16_t owner;
        float netTime;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Every entry has one bad argument and is otherwise a request the car could afford, so the
    // refusal can be put down to that argument. Slot 3 is the nearest miss, as the deck fills
    // slots 0 to 2.
    const Case cases[] = {
        {"slot 7", 7, 11, 0.0f},          {"slot -1", -1, 11, 0.0f},      {"slot 3", 3, 11, 0.0f},
        {"huge slot", 1 << 30, 11, 0.0f}, {"unknown owner", 0, 99, 0.0f}, {"non-finite time", 0, 11, nan},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::LogCapture log;
        // A new rig for each case also means a fresh request budget; with a shared one, later
        // cases could be dropped by the rate limit and the warning count would change.
        AbilityRig rig;
        auto record = rig.Add(11, {}, Deck(), 10);
        rig.SetEnergy(11, 1.0f);
        EXPECT_FALSE(rig.system.UseAbility(c.slot, c.owner, 100, c.netTime, {}, rig.layers));
        const auto& player = *rig.system.GetPlayerAbilities(11);
        EXPECT_EQ(player.Energy(), 1.0f);
        for (int slot = 0; slot < player.SlotCount(); ++slot) EXPECT_EQ(player.Slot(slot)->CooldownTimer(), 0.0f);
        EXPECT_EQ(rig.system.BehaviourCount(), 0);
        EXPECT_EQ(log.Warnings().size(), 1u);
    }
}

TEST_F(AbilitySystemTest, DuplicateNetIdIsRefusedBeforeAnySideEffect) {
    AbilityRig rig;
    rig.Add(11, {}, Deck(), 10);
    rig.SetEnergy(11, 1.0f);
    ASSERT_TRUE(rig.Use(0, 11, 100));
    const IAbility* first = rig.system.Behaviour(100);
    const float energy = rig.system.GetPlayerAbilities(11)->Energy();
    // Slot 1 is ready and its 3 units are covered by the half bar that is left, so the taken net
    // id is the one reason to refuse. The pointer check further down shows that the first
    // behaviour was not replaced.
    EXPECT_FALSE(rig.Use(1, 11, 100));
    EXPECT_EQ(rig.system.GetPlayerAbilities(11)->Energy(), energy);
    EXPECT_EQ(rig.system.GetPlayerAbilities(11)->Slot(1)->CooldownTimer(), 0.0f);
    EXPECT_EQ(rig.system.Behaviour(100), first);
    EXPECT_EQ(rig.system.BehaviourCount(), 1);
}

TEST_F(AbilitySystemTest, FloodOfRequestsIsRateLimitedPerCar) {
    testing::LogCapture log;
    AbilityRig rig;
    rig.Add(11, {}, Deck(), 10);
    rig.Add(12, {}, Deck(), 10);
    rig.SetEnergy(12, 1.0f);
    // No step runs between these calls, so no budget comes back during the flood.
    for (int i = 0; i < 1000; ++i) rig.system.UseAbility(7, 11, static_cast<std::int16_t>(i), 0.0f, {}, rig.layers);
    // Three slot warnings within the burst, then one note that the car is dropped.
    EXPECT_EQ(log.Warnings().size(), 4u);
    // Another car is not held back, and the flooding car gets its budget back with time.
    rig.SetEnergy(12, 1.0f);
    EXPECT_TRUE(rig.Use(0, 12, 2000));
    rig.SetEnergy(11, 1.0f);
    // This request is valid and paid for, yet it is dropped because the flood used up the car's
    // budget. After 0.25 s of steps the same request on a new net id passes.
    EXPECT_FALSE(rig.Use(0, 11, 2001));
    rig.Run(0.25f);
    EXPECT_TRUE(rig.Use(0, 11, 2002));
}

TEST_F(AbilitySystemTest, OfflineRequestsAreNotRateLimited) {
    AbilityRig rig(false, false);
    rig.Add(11, {}, Deck(), 10);
    // Ten bad requests are well past the burst of three that a server allows, and the valid one
    // after them still goes through.
    for (int i = 0; i < 10; ++i) rig.system.UseAbility(7, 11, static_cast<std::int16_t>(i), 0.0f, {}, rig.layers);
    rig.SetEnergy(11, 1.0f);
    EXPECT_TRUE(rig.Use(0, 11, 100));
}

TEST_F(AbilitySystemTest, RegistrationRejectsCarsItCannotServe) {
    testing::LogCapture log;
    AbilityRig rig;
    const auto configless = std::make_shared<AbilityData>();
    struct Case {
        const char* what;
        std::int16_t id;
        std::vector<AbilityData::Item> abilities;
        int units;
    };
    // Car 11 is registered first so that the duplicate case has something to collide with; its
    // capacity of 10 is checked again at the end.
    rig.Add(11, {}, Deck(), 10);
    const Case cases[] = {
        {"duplicate id", 11, Deck(), 10},
        {"no energy capacity", 12, Deck(), 0},
        {"negative capacity", 13, Deck(), -4},
        {"four abilities", 14, {{nitro, 1}, {nitro, 1}, {nitro, 1}, {nitro, 1}}, 10},
        {"ability without config", 15, {{configless, 1}}, 10},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(rig.system.RegisterPlayer(c.id, std::make_shared<RaceCarState>(), nullptr, c.abilities, c.units)) << c.what;
    }
    EXPECT_EQ(log.Lines(platform::engine::LogType::Error).size(), 5u);
    EXPECT_EQ(rig.system.GetPlayerAbilities(11)->MaxEnergyUnits(), 10);
    // A rejected car must leave no entry behind, so a lookup gives null. Id 11 is left out here
    // because its first registration stands.
    for (std::int16_t id : {12, 13, 14, 15}) EXPECT_EQ(rig.system.GetPlayerAbilities(id), nullptr);
}

TEST_F(AbilitySystemTest, UnregisteredOwnerIsALoggedDrop) {
    testing::LogCapture log;
    AbilityRig rig;
    rig.Add(11, {}, Deck(), 10);
    rig.system.UnregisterPlayer(11);
    EXPECT_FALSE(rig.system.UseAbility(0, 11, 100, 0.0f, {}, rig.layers));
    EXPECT_TRUE(log.Contains("not registered"));
    // Stepping afterwards makes sure nothing still refers to the car that was removed.
    EXPECT_NO_THROW(rig.Steps(5));
}

TEST_F(AbilitySystemTest, ClientCheckReadsTheReplicatedEnergyAndCooldown) {
    AbilityRig rig(false, true);
    auto record = rig.Add(11, {}, Deck(), 10);
    const auto& player = *rig.system.GetPlayerAbilities(11);
    // The test writes the record by hand, as replication would. 0.5 just covers the 5 units of
    // slot 0; its cooldown then blocks that slot and leaves slot 1 usable, until 0.2 falls short
    // of the 3 units slot 1 costs.
    record->Energy = 0.5f;
    EXPECT_TRUE(player.CanUseAbilityClient(0));
    record->AbilitiesCooldown[0] = 0.5f;
    EXPECT_FALSE(player.CanUseAbilityClient(0));
    EXPECT_TRUE(player.CanUseAbilityClient(1));
    record->Energy = 0.2f;
    EXPECT_FALSE(player.CanUseAbilityClient(1));
    EXPECT_FALSE(player.CanUseAbilityClient(3));
    EXPECT_FALSE(player.CanUseAbilityClient(-1));
    // Slot 1 has no cooldown, so the value itself is refused: infinity would pass a plain "at
    // least the cost" comparison.
    record->Energy = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(player.CanUseAbilityClient(1));
}

TEST_F(AbilitySystemTest, ClientTurnsTheReplicatedIdsIntoOneStartAndOneStopEvent) {
    AbilityRig rig(false, true);
    auto record = rig.Add(11, {}, Deck(), 10);
    std::vector<std::string> events;
    rig.system.OnClientStartAffecting.Subscribe(
        [&](std::int16_t id, const AbilityData& data) { events.push_back("start " + std::to_string(id) + " " + data.Kind()); });
    rig.system.OnClientStopAffecting.Subscribe(
        [&](std::int16_t id, const AbilityData& data) { events.push_back("stop " + std::to_string(id) + " " + data.Kind()); });
    record->AffectingIds = {spikes->GetUniqueId()};
    // The id stays in the record for five steps but gives one start event, so the client reacts to
    // changes in the list and not to its content.
    rig.Steps(5);
    EXPECT_EQ(events, std::vector<std::string>{"start 11 SpikeAbility"});
    record->AffectingIds.clear();
    rig.Steps(1);
    EXPECT_EQ(events, (std::vector<std::string>{"start 11 SpikeAbility", "stop 11 SpikeAbility"}));
}

TEST_F(AbilitySystemTest, ClientIgnoresIdsOfAbilitiesTheMatchDoesNotHold) {
    testing::LogCapture log;
    AbilityRig rig(false, true);
    auto record = rig.Add(11, {}, Deck(), 10);
    int events = 0;
    rig.system.OnClientStartAffecting.Subscribe([&](std::int16_t, const AbilityData&) { ++events; });
    // This id matches no ability in the registered deck, so there is no ability data an event
    // could carry.
    record->AffectingIds = {UniqueId(1u, std::uint16_t{2}, std::uint16_t{3}, 4, 5, 6, 7, 8, 9, 10, 11)};
    rig.Steps(1);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(log.Warnings().size(), 1u);
}

}  // namespace
}  // namespace torvane
