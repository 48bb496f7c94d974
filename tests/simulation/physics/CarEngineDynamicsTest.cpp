#include <gtest/gtest.h>

#include "support/CarRig.h"
#include "support/MathPrinters.h"

namespace torvane {
namespace {

// The mock car in the air, facing +Z: mass 1000, air drag 130, top speed 38, brake 8000,
// sliding friction 15, grip up to 0.7 m/s, drift control 1, no rolling drag.
class CarEngineDynamicsTest : public ::testing::Test {
protected:
    Vector3 Thrust(Vector3 velocity, float thrust, float brake) {
        car.Rb().velocity = velocity;
        return car.Engine().GetResultantThrustForce(Dt, thrust, brake);
    }

    static constexpr float Dt = 0.02f;
    testing::CarRig rig;
    CarPhysics& car = rig.AddCar({0, 10, 0});
};

TEST_F(CarEngineDynamicsTest, AtRestBrakeAndDragGiveNothing) {
    EXPECT_EQ(Thrust(Vector3::Zero(), 0.0f, 1.0f), Vector3::Zero());
    EXPECT_EQ(Thrust(Vector3::Zero(), 1.0f, 0.0f), Vector3(0, 0, 130.0f * 38.0f));
}

TEST_F(CarEngineDynamicsTest, ABrakeThatWouldReverseTheMotionStopsItExactly) {
    // 8000 N on 1000 kg removes 0.16 m/s per step: more than 0.1 m/s.
    EXPECT_NEAR(Thrust({0, 0, 0.1f}, 0.0f, 1.0f).z, -0.1f * 1000.0f / Dt - 130.0f * 0.1f, 1e-2f);
    EXPECT_NEAR(Thrust({0, 0, 1.0f}, 0.0f, 1.0f).z, -8000.0f - 130.0f, 1e-2f) << "acts against the whole velocity";
    EXPECT_NEAR(Thrust({0, 1.0f, 0}, 0.0f, 1.0f).y, -8000.0f, 1e-2f);
}

TEST_F(CarEngineDynamicsTest, TyresGripUpToTheThresholdAndSlideAboveIt) {
    struct Case {
        float lateral;
        float force;
        bool drifting;
    };
    const Case cases[] = {{0.7f, -0.7f / Dt * 1000.0f, false}, {0.8f, -15.0f * 1000.0f, true}, {-3.0f, 15.0f * 1000.0f, true}};
    for (const Case& c : cases) {
        EXPECT_NEAR(Thrust({c.lateral, 0, 0}, 0.0f, 0.0f).x, c.force, 1e-1f) << c.lateral;
        EXPECT_EQ(car.Engine().WillDrift(), c.drifting) << c.lateral;
    }
}

TEST_F(CarEngineDynamicsTest, TheDriftPushNeedsAnOpenThrottle) {
    EXPECT_EQ(Thrust({5, 0, 0}, 0.0f, 0.0f), Vector3(-15000, 0, 0)) << "no push without throttle";
    // Sliding straight sideways: the whole friction force pushes along the motor force.
    const Vector3 force = Thrust({5, 0, 0}, 1.0f, 0.0f);
    EXPECT_NEAR(force.z, 130.0f * 38.0f + 15000.0f, 0.5f);
}

TEST_F(CarEngineDynamicsTest, ReversingPullsBackAgainstItsOwnAirDrag) {
    car.Rb().velocity = Vector3::Zero();
    EXPECT_EQ(car.Engine().GetResultantReverseForce(Dt), Vector3(0, 0, -25000));
    car.Rb().velocity = {0, 0, -5};
    EXPECT_NEAR(car.Engine().GetResultantReverseForce(Dt).z, 0.0f, 1e-2f) << "settles at 5 m/s";
}

}  // namespace
}  // namespace torvane
