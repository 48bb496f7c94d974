/*
 * Checks how a car's physical values are filled from its stat vector, scaled by stat factors and
 * put back. Apply changes the CarInfo in place and SetData overwrites it from another one, so a
 * car can be modified again and again and then be restored from an untouched base.
 */
#include <gtest/gtest.h>

#include "simulation/physics/CarInfo.h"

namespace torvane {
namespace {

// The arguments go by position: top speed, air drag, sliding friction, grip threshold and brake
// come first, and the 3 is the rolling drag.
CarInfo Base() { return CarInfo(38, 130, 15, 0.7f, 8000, 25, 3, 1000, 2.2f, 1, 1, 1, 5); }

TEST(CarInfo, TakesTheStatVectorWithoutTheNitroAndPercentFields) {
    CarParams params;
    params.TopSpeed = 30;
    params.AirDragCoeff = 100;
    params.BreakConstant = 9000;
    params.Mass = 900;
    params.AxelDistance = 2.5f;
    params.MaxEnergyUnits = 4;
    // No expected value is 99, so this would be noticed if it slipped into one of the checked
    // fields.
    params.NitroPower = 99;
    const CarInfo info(params);
    EXPECT_EQ(info.TopSpeed(), 30.0f);
    EXPECT_EQ(info.AirDragCoeff(), 100.0f);
    EXPECT_EQ(info.BreakConstant(), 9000.0f);
    EXPECT_EQ(info.Mass(), 900.0f);
    EXPECT_EQ(info.AxelDistance(), 2.5f);
    EXPECT_EQ(info.MaxEnergyUnits(), 4);
}

TEST(CarInfo, ApplyMultipliesSpeedAndDragLinearlyAndTheRestBySquares) {
    struct Case {
        const char* name;
        PhysicsStatsFactor factor;
        float topSpeed, airDrag, brake, dynamicFriction, grip;
    };
    // With all factors at 2 the speed doubles to 76, while the brake goes to 8000 x 4 = 32000.
    // Squaring also drops the sign, so negative factors turn speed and drag around but not the
    // brake or the friction. Zero is applied as it is, not treated as unset.
    const Case cases[] = {
        {"ones change nothing", {}, 38, 130, 8000, 15, 0.7f},
        {"all two", {2, 2, 2, 2, 2}, 76, 260, 32000, 60, 2.8f},
        {"negative", {-1, -1, -1, -1, -1}, -38, -130, 8000, 15, 0.7f},
        {"zero from code or wire", {0, 1, 1, 1, 1}, 0, 130, 8000, 15, 0.7f},
    };
    for (const Case& c : cases) {
        // Starts from a fresh base, since Apply builds on what earlier calls left.
        CarInfo info = Base();
        info.Apply(c.factor);
        EXPECT_FLOAT_EQ(info.TopSpeed(), c.topSpeed) << c.name;
        EXPECT_FLOAT_EQ(info.AirDragCoeff(), c.airDrag) << c.name;
        EXPECT_FLOAT_EQ(info.BreakConstant(), c.brake) << c.name;
        EXPECT_FLOAT_EQ(info.DynamicFriction(), c.dynamicFriction) << c.name;
        EXPECT_FLOAT_EQ(info.StaticFrictionThreshold(), c.grip) << c.name;
    }
}

TEST(CarInfo, ApplyIsCumulativeAndSetDataRestoresIntoTheSameStatsObject) {
    CarInfo current = Base();
    const CarPhysicsStats* stats = &current.PhysicsStats();
    current.Apply(PhysicsStatsFactor(2, 1, 1, 1, 1));
    current.Apply(PhysicsStatsFactor(2, 1, 1, 1, 1));
    // The two calls multiply: 38 x 2 x 2 = 152.
    EXPECT_EQ(current.TopSpeed(), 152.0f);
    current.SetData(Base());
    EXPECT_EQ(current.TopSpeed(), 38.0f);
    // The address is the same as before, so references to the stats taken earlier stay valid and
    // see the restored values.
    EXPECT_EQ(&current.PhysicsStats(), stats);
    EXPECT_EQ(current.GroundRollingDrag(), 3.0f);
}

}  // namespace
}  // namespace torvane
