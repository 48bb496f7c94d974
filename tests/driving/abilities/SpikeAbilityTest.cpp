/*
 * Checks a trap that lies where its user dropped it, slows the cars that touch it and then
 * vanishes. Drop makes car 11 use slot 0 under id 100, and the tests move other cars onto the trap
 * and step the system to get a hit. Whether Behaviour(100) is null tells a spent trap from a live
 * one, while the slow-down is read from the speed factors, which outlast the trap. The last test
 * gives the rig a physics scene in which to find the ground.
 */
#include "driving/abilities/SpikeAbility.h"

#include <gtest/gtest.h>

#include "driving/abilities/SpikeAbilityBehaviour.h"
#include "platform/engine/physics/PhysicsScene.h"
#include "support/AbilityRig.h"

namespace torvane {
namespace {

using testing::AbilityRig;
using testing::MakeAbility;

class SpikesTest : public ::testing::Test {
protected:
    // The 12.0f is the time in seconds that an untouched trap lies there. The factors are those a
    // hit car must show, top speed first.
    std::shared_ptr<AbilityData> spikes = MakeAbility("SpikeAbility", 20, 4, 12.0f, 8.0f, PhysicsStatsFactor(0.6f, 0.8f, 1.0f, 0.8f, 0.7f));
    std::vector<AbilityData::Item> Deck() const { return {{spikes, 1}}; }

    // Car 11 drops a trap at the origin.
    void Drop(AbilityRig& rig) {
        rig.SetEnergy(11, 1.0f);
        ASSERT_TRUE(rig.Use(0, 11, 100));
    }
};

TEST_F(SpikesTest, SlowCarsThatDriveOverThemForThreeSeconds) {
    AbilityRig rig;
    rig.Add(11, {}, Deck());
    rig.Add(12, {0.0f, 0.0f, 30.0f}, Deck());
    Drop(rig);
    rig.Run(1.0f);
    EXPECT_EQ(rig.Factor(12).UTopSpeed(), 1.0f);
    rig.Move(12, {0.0f, 0.0f, 2.0f});
    // One step has to both apply the factors and remove the trap. The car is then moved away to
    // show that the slow-down does not depend on staying near: it holds at 2.92 s and is gone at
    // 3.12 s.
    rig.Steps(1);
    EXPECT_EQ(rig.Factor(12), PhysicsStatsFactor(0.6f, 0.8f, 1.0f, 0.8f, 0.7f));
    EXPECT_EQ(rig.system.Behaviour(100), nullptr);
    rig.Move(12, {0.0f, 0.0f, -30.0f});
    rig.Run(2.9f);
    EXPECT_EQ(rig.Factor(12).UTopSpeed(), 0.6f);
    rig.Run(0.2f);
    EXPECT_EQ(rig.Factor(12).UTopSpeed(), 1.0f);
}

TEST_F(SpikesTest, EveryCarInRangeOnTheStepOfTheHitIsHit) {
    AbilityRig rig;
    rig.Add(11, {}, Deck());
    rig.Add(12, {0.0f, 0.0f, 30.0f}, Deck());
    rig.Add(13, {0.0f, 0.0f, -30.0f}, Deck());
    rig.Add(14, {0.0f, 0.0f, 50.0f}, Deck());
    Drop(rig);
    rig.Steps(1);
    // Both cars are in place before the same step, at 1.5 m and about 1.41 m, so hitting one must
    // not end the trap before the other is checked.
    rig.Move(12, {1.5f, 0.0f, 0.0f});
    rig.Move(13, {-1.0f, 0.0f, 1.0f});
    rig.Steps(1);
    EXPECT_EQ(rig.Factor(12).UTopSpeed(), 0.6f);
    EXPECT_EQ(rig.Factor(13).UTopSpeed(), 0.6f);
    EXPECT_EQ(rig.system.TimedEffects().size(), 2u);
    EXPECT_EQ(rig.system.Behaviour(100), nullptr);
    // Car 14 reaches the drop point after the trap is spent and keeps its full speed.
    rig.Move(14, {0.0f, 0.0f, 0.0f});
    rig.Steps(1);
    EXPECT_EQ(rig.Factor(14).UTopSpeed(), 1.0f);
}

TEST_F(SpikesTest, OwnerDrivesOverItsOwnTrapUnharmed) {
    AbilityRig rig;
    rig.Add(11, {}, Deck());
    Drop(rig);
    rig.Run(1.0f);
    EXPECT_EQ(rig.Factor(11).UTopSpeed(), 1.0f);
    EXPECT_NE(rig.system.Behaviour(100), nullptr);
}

TEST_F(SpikesTest, UnusedTrapDisappearsAfterItsDuration) {
    AbilityRig rig;
    rig.Add(11, {}, Deck());
    Drop(rig);
    rig.Run(11.9f);
    EXPECT_NE(rig.system.Behaviour(100), nullptr);
    rig.Run(0.2f);
    EXPECT_EQ(rig.system.Behaviour(100), nullptr);
}

TEST_F(SpikesTest, TimedEffectAppliesUpToTheStepItsTimeReachesZero) {
    AbilityRig rig;
    rig.Add(11, {}, Deck());
    rig.Add(12, {0.0f, 0.0f, 1.0f}, Deck());
    Drop(rig);
    // Quarter-second steps are exact: 3 s of effect are 12 steps, the hit step included.
    int slowedSteps = 0;
    // Car 12 starts 1 m from the trap, so the first update is the hit step. Of the 20 updates, the
    // eight after the effect must run at factor 1.
    for (int step = 0; step < 20; ++step) {
        rig.system.Update(0.25f);
        if (rig.Factor(12).UTopSpeed() != 1.0f) ++slowedSteps;
    }
    EXPECT_EQ(slowedSteps, 12);
}

TEST_F(SpikesTest, TrapLiesOnTheTrackSurfaceBelowTheDropPoint) {
    platform::engine::PhysicsScene scene;
    // Box sizes are full extents: centred at -3 and 2 m high, the road has its top at -2, the
    // ground height expected below. It reaches 25 m from its centre along x, so a drop at x = 80
    // misses it, and a drop at y = 30 is 32 m above it.
    auto& road = scene.CreateBox({0.0f, -3.0f, 0.0f}, {50.0f, 2.0f, 50.0f});
    road.SetLayer(12);
    auto& roof = scene.CreateBox({0.0f, 0.5f, 0.0f}, {50.0f, 0.2f, 50.0f});
    roof.SetLayer(5);
    struct Case {
        Vector3 drop;
        Vector3 ground;
    };
    // The roof on another layer is ignored; beyond the road or deeper than 25 m the drop point stays.
    for (const auto& c : {Case{{1.0f, 0.0f, 2.0f}, {1.0f, -2.0f, 2.0f}}, Case{{80.0f, 0.0f, 0.0f}, {80.0f, 0.0f, 0.0f}},
                          Case{{0.0f, 30.0f, 0.0f}, {0.0f, 30.0f, 0.0f}}}) {
        AbilityEnvironment environment;
        environment.Scene = &scene;
        AbilityRig rig(true, true, testing::QuietAbilityConfig(), environment);
        rig.Add(11, c.drop, Deck());
        Drop(rig);
        const auto* trap = dynamic_cast<const SpikeAbilityBehaviour*>(rig.system.Behaviour(100));
        ASSERT_NE(trap, nullptr);
        EXPECT_NEAR(Vector3::Distance(trap->GroundPosition(), c.ground), 0.0f, 1e-4f);
    }
}

}  // namespace
}  // namespace torvane
