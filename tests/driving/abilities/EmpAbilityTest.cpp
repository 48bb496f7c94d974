/*
 * Checks how an EMP use runs from its warning through its pulse to the effects it leaves on other
 * cars. Each test builds its own rig and registers car 11 as the user, mostly with car 12 as a
 * target. Fire leaves the rig at the start of the pulse, which is then found under use id 100. The
 * tests step on from there and read speed factors, slot disable timers and timed effects. The last
 * two build the rig as a client, where the warning follows network time and no car is hit.
 */
#include "driving/abilities/EmpAbility.h"

#include <gtest/gtest.h>

#include "driving/abilities/EmpAbilityBehaviour.h"
#include "support/AbilityRig.h"
#include "support/LogCapture.h"

namespace torvane {
namespace {

using testing::AbilityRig;
using testing::MakeAbility;

constexpr float AlertTime = 2.0f;
constexpr float HitSeconds = 10.0f;

class EmpTest : public ::testing::Test {
protected:
    // The 1.0f is the length of the pulse in seconds, and 0.85 is the top speed factor that the
    // tests look for on a hit car.
    std::shared_ptr<AbilityData> emp = MakeAbility("EmpAbility", 10, 6, 1.0f, 15.0f, PhysicsStatsFactor(0.85f, 0.85f, 1.0f, 1.0f, 1.0f));
    std::shared_ptr<AbilityData> nitro = MakeAbility("NitroAbility", 11, 1, 2.0f, 1.0f);
    std::vector<AbilityData::Item> Deck() const { return {{emp, 1}, {nitro, 1}}; }

    // Car 11 fires an EMP at the origin and steps until the step on which its warning runs
    // out, the first step of the pulse.
    void Fire(AbilityRig& rig) {
        // Energy is filled first so that a lack of it cannot refuse the use.
        rig.SetEnergy(11, 1.0f);
        ASSERT_TRUE(rig.Use(0, 11, 100));
        // Covers 1.9 s in one go and the rest in single steps, so the loop ends on the very step
        // on which the timer runs out, however the summed steps round.
        rig.Run(AlertTime - 0.1f);
        while (Pulse(rig)->AlertTimer() > 0.0f) rig.Steps(1);
    }
    // Finds the behaviour by the use id that Fire passes. The cast gives null once the pulse is
    // gone, so Fire reads it only while the warning runs.
    const EmpAbilityBehaviour* Pulse(AbilityRig& rig) { return dynamic_cast<const EmpAbilityBehaviour*>(rig.system.Behaviour(100)); }
};

TEST_F(EmpTest, HitsCarsWithinFortyMetresButNeverItsUser) {
    struct Case {
        float distance;
        bool hit;
    };
    // The range includes exactly 40 m. The case at 0 m puts the target on the user's own position,
    // so the user has to be spared by identity and not by distance.
    for (const auto& c : {Case{40.0f, true}, Case{40.01f, false}, Case{0.0f, true}, Case{25.0f, true}}) {
        AbilityRig rig;
        rig.Add(11, {}, Deck());
        rig.Add(12, {c.distance, 0.0f, 0.0f}, Deck());
        Fire(rig);
        rig.Steps(1);
        EXPECT_EQ(rig.Factor(12).UTopSpeed() == 0.85f, c.hit) << c.distance;
        EXPECT_EQ(rig.system.GetPlayerAbilities(12)->Slot(0)->DisableTimer() > 0.0f, c.hit) << c.distance;
        EXPECT_EQ(rig.Factor(11).UTopSpeed(), 1.0f);
        // The user is checked on slot 1 because slot 0 holds the EMP it has just used.
        EXPECT_EQ(rig.system.GetPlayerAbilities(11)->Slot(1)->DisableTimer(), 0.0f);
    }
}

TEST_F(EmpTest, NothingHappensDuringTheWarning) {
    AbilityRig rig;
    rig.Add(11, {}, Deck());
    rig.Add(12, {5.0f, 0.0f, 0.0f}, Deck());
    rig.SetEnergy(11, 1.0f);
    ASSERT_TRUE(rig.Use(0, 11, 100));
    // Stops at 1.96 s, two steps of 0.02 s short of the pulse.
    rig.Run(AlertTime - 0.04f);
    EXPECT_EQ(rig.Factor(12).UTopSpeed(), 1.0f);
    EXPECT_TRUE(rig.system.TimedEffects().empty());
}

TEST_F(EmpTest, CarStayingInRangeIsHitOnceAndDisabledForTenSecondsFromTheHit) {
    AbilityRig rig;
    rig.Add(11, {}, Deck());
    rig.Add(12, {10.0f, 0.0f, 0.0f}, Deck());
    Fire(rig);
    rig.Steps(1);
    ASSERT_EQ(rig.system.TimedEffects().size(), 1u);
    rig.Run(0.9f);
    EXPECT_EQ(rig.system.TimedEffects().size(), 1u);
    EXPECT_EQ(Pulse(rig)->HitCars(), std::vector<std::int16_t>{12});
    // One step of 0.02 s plus 0.9 s have passed, so 10 - 0.92 = 9.08 s remain. A timer restarted
    // by later steps of the pulse would read close to 10.
    EXPECT_NEAR(rig.system.GetPlayerAbilities(12)->Slot(0)->DisableTimer(), HitSeconds - 0.92f, 1e-3f);
}

TEST_F(EmpTest, CarEnteringLateInThePulseIsHitThen) {
    AbilityRig rig;
    rig.Add(11, {}, Deck());
    rig.Add(12, {100.0f, 0.0f, 0.0f}, Deck());
    Fire(rig);
    rig.Run(0.5f);
    EXPECT_EQ(rig.Factor(12).UTopSpeed(), 1.0f);
    // About half of the one-second pulse is left, so entering the range must still count.
    rig.Move(12, {30.0f, 0.0f, 0.0f});
    rig.Steps(1);
    EXPECT_FLOAT_EQ(rig.Factor(12).UTopSpeed(), 0.85f);
}

TEST_F(EmpTest, DisabledSlotsRefuseUsesUntilTheDisableRunsOut) {
    AbilityRig rig;
    rig.Add(11, {}, Deck());
    rig.Add(12, {10.0f, 0.0f, 0.0f}, Deck());
    Fire(rig);
    rig.Steps(1);
    // Energy is refilled before each attempt, so a lack of it cannot explain a refusal. The
    // attempts fall at 0.02, 9.92 and 10.06 s, on both sides of the 10 s limit.
    rig.SetEnergy(12, 1.0f);
    EXPECT_FALSE(rig.Use(1, 12, 200));
    rig.Run(HitSeconds - 0.1f);
    rig.SetEnergy(12, 1.0f);
    EXPECT_FALSE(rig.Use(1, 12, 201));
    rig.Run(0.14f);
    rig.SetEnergy(12, 1.0f);
    EXPECT_TRUE(rig.Use(1, 12, 202));
}

TEST_F(EmpTest, HitCarKeepsTheFactorAfterThePulseIsGone) {
    AbilityRig rig;
    rig.Add(11, {}, Deck());
    rig.Add(12, {10.0f, 0.0f, 0.0f}, Deck());
    Fire(rig);
    rig.Run(1.1f);
    EXPECT_EQ(rig.system.Behaviour(100), nullptr);
    EXPECT_FLOAT_EQ(rig.Factor(12).UTopSpeed(), 0.85f);
    EXPECT_EQ(rig.cars[12]->AffectingIds, std::vector<UniqueId>{emp->GetUniqueId()});
    // At 1.1 + 8.8 = 9.9 s the factor still holds, and 0.2 s more carries it past 10 s.
    rig.Run(HitSeconds - 1.2f);
    EXPECT_FLOAT_EQ(rig.Factor(12).UTopSpeed(), 0.85f);
    rig.Run(0.2f);
    EXPECT_EQ(rig.Factor(12).UTopSpeed(), 1.0f);
    EXPECT_TRUE(rig.system.TimedEffects().empty());
}

TEST_F(EmpTest, UserLeavingTheRaceEndsThePulseWithALogAndKeepsItsHits) {
    testing::LogCapture log;
    AbilityRig rig;
    rig.Add(11, {}, Deck());
    rig.Add(12, {10.0f, 0.0f, 0.0f}, Deck());
    Fire(rig);
    rig.Steps(1);
    rig.system.UnregisterPlayer(11);
    rig.Steps(1);
    EXPECT_EQ(rig.system.Behaviour(100), nullptr);
    EXPECT_TRUE(log.Contains("no longer registered"));
    rig.Run(1.0f);
    EXPECT_FLOAT_EQ(rig.Factor(12).UTopSpeed(), 0.85f);
}

TEST_F(EmpTest, ClientLearningOfTheUseLateShortensTheWarning) {
    struct Case {
        float delay;
        float warning;
    };
    // The warning left is 2 s minus the delay, so 0.3 s late leaves 1.7 s. A use 2.5 s old gives
    // -0.5 s: the timer is not clamped at zero.
    for (const auto& c : {Case{0.3f, 1.7f}, Case{0.0f, 2.0f}, Case{2.5f, -0.5f}}) {
        const float now = 100.0f;
        AbilityEnvironment environment;
        environment.NetTime = [now] { return now; };
        AbilityRig rig(false, true, testing::QuietAbilityConfig(), environment);
        rig.Add(11, {}, Deck());
        rig.SetEnergy(11, 1.0f);
        ASSERT_TRUE(rig.Use(0, 11, 100, now - c.delay));
        EXPECT_NEAR(Pulse(rig)->AlertTimer(), c.warning, 1e-5f) << c.delay;
    }
}

TEST_F(EmpTest, OnlineClientNeverHitsCars) {
    AbilityRig rig(false, true);
    rig.Add(11, {}, Deck());
    rig.Add(12, {10.0f, 0.0f, 0.0f}, Deck());
    Fire(rig);
    rig.Run(0.5f);
    EXPECT_TRUE(rig.system.TimedEffects().empty());
    EXPECT_EQ(rig.system.GetPlayerAbilities(12)->Slot(0)->DisableTimer(), 0.0f);
    // The client's copy waits for the server's destroy message.
    rig.Run(5.0f);
    EXPECT_NE(rig.system.Behaviour(100), nullptr);
}

}  // namespace
}  // namespace torvane
