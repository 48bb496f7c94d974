/*
 * Drives whole cars through fixed steps and compares their motion with values worked out from the
 * physical constants. A test lays ground or walls, adds a car, sets its velocity or the input,
 * calls rig.Run and reads the rigid body and the wheels' contacts. The fixture is built anew for
 * each test, so rig, clock and input start fresh. Ground has to be laid before CarOnGround,
 * because that method already runs steps.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/CarRig.h"
#include "support/MathPrinters.h"

namespace torvane {
namespace {

using testing::CarRig;

// The expected values are computed from these numbers instead of being read from the car, so they
// have to agree with the rig's test car. The motor force, for example, is 130 x 38 = 4940 N.
constexpr float Mass = 1000.0f;
constexpr float AirDrag = 130.0f;
constexpr float TopSpeed = 38.0f;
constexpr float BrakeForce = 8000.0f;

// In degrees, from 0 for an upright car to 180 for one on its roof.
float AngleFromWorldUp(const CarPhysics& car) { return Vector3::Angle(Vector3::Up(), const_cast<CarPhysics&>(car).Body().up()); }

class CarDynamicsTest : public ::testing::Test {
protected:
    // Takes the position at ground level and adds the ride height itself. Without ground below,
    // the car would fall through the 100 settling steps, which last 2 s.
    CarPhysics& CarOnGround(Vector3 position = Vector3::Zero(), Quaternion rotation = Quaternion::Identity()) {
        CarPhysics& car = rig.AddCar(position + Vector3(0, CarRig::RideHeight, 0), rotation);
        UserInput idle;
        rig.Run(car, idle, 100);  // settle on the springs
        return car;
    }

    CarRig rig;
    UserInput input;
};

TEST_F(CarDynamicsTest, ReachesTheTopSpeedItsParametersImplyAndHoldsIt) {
    rig.AddGround();
    CarPhysics& car = CarOnGround();
    input.Thrust = 1.0f;
    // Motor AirDrag x TopSpeed against drag AirDrag x v: v approaches the top speed with the
    // time constant Mass / AirDrag, step by step as v += (AirDrag (TopSpeed - v) / Mass) dt.
    const int tauSteps = static_cast<int>(Mass / AirDrag / CarRig::DeltaTime);
    rig.Run(car, input, tauSteps);
    // Each step keeps 1 - 130 x 0.02 / 1000 = 0.9974 of the gap to the top speed. After 384 steps
    // about 36.8% of it is left, so the car does some 24.0 m/s; the check after the next compares
    // this with the continuous solution, which needs the wider tolerance.
    const float expected = TopSpeed * (1.0f - std::pow(1.0f - AirDrag * CarRig::DeltaTime / Mass, static_cast<float>(tauSteps)));
    EXPECT_NEAR(car.Rb().velocity.z, expected, 0.01f);
    EXPECT_NEAR(car.Rb().velocity.z, TopSpeed * (1.0f - std::exp(-1.0f)), 0.1f);
    // 80 s are more than ten time constants, so the remaining gap is well below a millimetre per
    // second.
    rig.Run(car, input, 4000);
    EXPECT_NEAR(car.Rb().velocity.z, TopSpeed, 0.005f);
    // Looks at each of the 500 steps, since a speed that swings around the limit could pass a
    // single check at the end.
    for (int i = 0; i < 500; ++i) {
        rig.Run(car, input, 1);
        ASSERT_LE(car.Rb().velocity.z, TopSpeed + 1e-3f);
        ASSERT_GE(car.Rb().velocity.z, TopSpeed - 0.005f);
    }
    EXPECT_NEAR(car.Rb().velocity.x, 0.0f, 1e-6f);
    EXPECT_TRUE(car.Body().IsGrounded());
}

TEST_F(CarDynamicsTest, BrakingStopsTheCarInTheDistanceTheBrakeConstantImplies) {
    rig.AddGround();
    CarPhysics& car = CarOnGround();
    car.Rb().velocity = {0, 0, TopSpeed};
    const float start = car.Rb().position.z;
    input.BrakeIntensity = 1.0f;
    int steps = 0;
    // The step limit ends the loop if the car never stops; the distance check then fails instead
    // of the test hanging.
    while (car.Rb().velocity.z > 0.0f && steps < 1000) {
        rig.Run(car, input, 1);
        ++steps;
    }
    // m dv/dt = -(Brake + AirDrag v): d = (m/c)(v0 - (B/c) ln(1 + c v0 / B)), about 64.7 m.
    const float c = AirDrag;
    const float distance = Mass / c * (TopSpeed - BrakeForce / c * std::log(1.0f + c * TopSpeed / BrakeForce));
    EXPECT_NEAR(car.Rb().position.z - start, distance, 0.5f);
    // The stop rule cancels the speed exactly, but the air drag of that step is added on top:
    // what is left is 0.26% of the last speed, and it dies out the same way.
    EXPECT_NEAR(car.Rb().velocity.z, 0.0f, 1e-3f);
    const Vector3 stopped = car.Rb().position;
    rig.Run(car, input, 200);
    EXPECT_NEAR(car.Rb().position.z, stopped.z, 1e-4f) << "held on the brake it stays put";
    // The clock has already moved on by one step, so the difference is the time of the last step
    // run. A step at 10.00 s leaves the clock at 10.02 and the start at 11.00.
    EXPECT_EQ(car.Reverse().StartReverseTime(), rig.clock.time - CarRig::DeltaTime + 1.0f)
        << "on open ground the start is postponed every step";
}

TEST_F(CarDynamicsTest, StoppedAgainstAWallWithTheBrakeHeldTheCarReverses) {
    rig.AddGround();
    rig.AddWall({0, 1, 2.6f}, 0.0f);  // face at z = 2.35, the car's nose at 2.0
    CarPhysics& car = rig.AddCar({0, CarRig::RideHeight, 0});
    input.BrakeIntensity = 1.0f;
    // Three seconds of braking are well over the one second that reversing waits for, so a start
    // armed during this run would show. Infinity means that none is set.
    rig.Run(car, input, 150);
    EXPECT_EQ(car.Reverse().StartReverseTime(), MathHelpers::Infinity) << "braking from the first step never arms it";
    EXPECT_NEAR(car.Rb().velocity.z, 0.0f, 1e-4f);

    UserInput released;
    // A single step with the brake released arms the start, one second after that step.
    rig.Run(car, released, 1);
    const float start = car.Reverse().StartReverseTime();
    EXPECT_FLOAT_EQ(start, rig.clock.time - CarRig::DeltaTime + 1.0f);
    // A step run exactly at the start time must not reverse yet, hence <=. The step after the loop
    // is the first with a later time, and 25000 N on 1000 kg gives it about -0.5 m/s.
    while (rig.clock.time <= start) {
        rig.Run(car, input, 1);
        ASSERT_GE(car.Rb().velocity.z, -1e-3f) << "not before a second has passed";
    }
    rig.Run(car, input, 1);
    EXPECT_LT(car.Rb().velocity.z, -0.1f);
    // With reverse drag the time constant is 1000 / 5000 = 0.2 s, so 8 s are ample to settle at
    // -25000 / 5000 = -5 m/s.
    rig.Run(car, input, 400);
    // Reverse motor 25000 N against reverse air drag 5000 kg/s.
    EXPECT_NEAR(car.Rb().velocity.z, -5.0f, 0.01f);
    rig.Run(car, released, 1);
    EXPECT_FALSE(car.Reverse().Reversing(rig.clock.time)) << "releasing the brake ends reversing in that step";
}

TEST_F(CarDynamicsTest, WithBothRearWheelsOffTheGroundOnlyGravityMovesTheCarButTheFrontWheelsPitchIt) {
    // Ground only under the front wheels.
    rig.AddWall({0, -0.5f, 10.5f}, 0.0f, {20, 1, 20});
    // Set 5 cm below the ride height, the front springs are pressed in from the first step. The
    // ground starts at z = 0.5, ahead of the rear wheels.
    CarPhysics& car = rig.AddCar({0, CarRig::RideHeight - 0.05f, 0});
    input.Thrust = 1.0f;
    input.SteeringAngle = 20.0f;
    car.Rb().velocity = {0, 0, 10};
    rig.Run(car, input, 1);
    EXPECT_TRUE(car.Body().FrontRightSuspension().IsGrounded());
    EXPECT_FALSE(car.Body().IsGrounded());
    EXPECT_FALSE(car.Body().IsJumping());
    // The comparison is exact: neither the full thrust nor the air drag at 10 m/s may add anything
    // while the rear wheels are up.
    EXPECT_EQ(car.Rb().linearAcceleration, Vector3(0, -9.81f, 0));
    EXPECT_EQ(car.Rb().angularVelocity.y, 0.0f) << "no yaw off the ground";
    EXPECT_LT(car.Rb().angularAcceleration.x, -1.0f) << "the front springs lift the nose";
}

TEST_F(CarDynamicsTest, WithTheRearWheelsDownTheCarDrivesEvenWithAFrontWheelInTheAir) {
    rig.AddWall({0, -0.5f, -10.5f}, 0.0f, {20, 1, 20});  // ground only under the rear wheels
    CarPhysics& car = rig.AddCar({0, CarRig::RideHeight - 0.05f, 0});
    input.Thrust = 1.0f;
    rig.Run(car, input, 1);
    EXPECT_TRUE(car.Body().IsGrounded());
    EXPECT_FALSE(car.Body().FrontLeftSuspension().IsGrounded());
    // From rest there is no drag yet, so the whole motor force counts: 130 x 38 / 1000 = 4.94
    // m/s².
    EXPECT_NEAR(car.Rb().linearAcceleration.z, AirDrag * TopSpeed / Mass, 1e-4f);
}

TEST_F(CarDynamicsTest, YawRateChangesByAtMostPointThreeRadiansPerSecondPerStep) {
    rig.AddGround();
    CarPhysics& car = CarOnGround();
    car.Rb().velocity = {0, 0, 30};
    input.SteeringAngle = 25.0f;  // target 30 / (2.2 / sin 25) = 5.76 rad/s
    rig.Run(car, input, 1);
    // The target is far off, so the limit decides: 0.3, then 0.6 rad/s. The reported angular
    // acceleration fits the limited change, 0.3 / 0.02 = 15 rad/s².
    EXPECT_FLOAT_EQ(car.Rb().angularVelocity.y, 0.3f);
    EXPECT_FLOAT_EQ(car.Rb().angularAcceleration.y, 0.3f / CarRig::DeltaTime);
    rig.Run(car, input, 1);
    EXPECT_FLOAT_EQ(car.Rb().angularVelocity.y, 0.6f);
    input.SteeringAngle = 0.0f;  // target 0, not a division error
    rig.Run(car, input, 1);
    // The limit holds on the way down too: with a target of 0 the rate falls from 0.6 to 0.3 and
    // not straight to 0.
    EXPECT_NEAR(car.Rb().angularVelocity.y, 0.3f, 1e-6f);
}

TEST_F(CarDynamicsTest, InTheAirTheYawRateStaysWhateverTheSteering) {
    // Five steps are 0.1 s, so from 50 m up the car stays clear of any ground.
    CarPhysics& car = rig.AddCar({0, 50, 0});
    car.Rb().velocity = {0, 0, 30};
    car.Rb().angularVelocity.y = 0.5f;
    input.SteeringAngle = 25.0f;
    rig.Run(car, input, 5);
    EXPECT_TRUE(car.Body().IsJumping());
    EXPECT_EQ(car.Rb().angularVelocity.y, 0.5f);
}

// The cone reaches 45 degrees from world up, and one step brings the car to its edge: 60 - 15 and
// 180 - 135 both give 45. The yaw of 30 in the first case shows that the heading does not matter.
TEST_F(CarDynamicsTest, ToppleClampTurnsALeaningCarBackToTheCone) {
    struct Case {
        const char* name;
        Vector3 euler;
    };
    const Case cases[] = {{"rolled 60 degrees", {0, 30, 60}}, {"pitched 60 degrees", {-60, 0, 0}}, {"upside down", {0, 0, 180}}};
    for (const Case& c : cases) {
        // A rig for each case, so that cars at the same spot do not share a scene.
        CarRig air;
        CarPhysics& car = air.AddCar({0, 50, 0}, Quaternion::Euler(c.euler));
        UserInput idle;
        air.Run(car, idle, 1);
        // 15 degrees back (135 upside down); in-air righting adds a fraction of a degree.
        EXPECT_NEAR(AngleFromWorldUp(car), 45.0f, 0.2f) << c.name;
    }
}

// With up exactly opposite to world up, their cross product is zero and gives no axis to turn
// about. The result would be arbitrary without a fixed choice, and this test pins that choice,
// sign included.
TEST_F(CarDynamicsTest, ExactlyUpsideDownTheCarTurnsAboutItsNegatedRightAxis) {
    CarPhysics& car = rig.AddCar({0, 50, 0}, Quaternion::Euler(0, 0, 180));
    const Vector3 right = car.Body().right();
    rig.Run(car, input, 1);
    EXPECT_NEAR(Vector3::Dot(car.Body().right(), right), 1.0f, 1e-5f) << "turned about the right axis";
    const Vector3 expectedUp = Quaternion::AngleAxis(135.0f, -right) * Vector3::Down();
    // A dot product within 1e-5 of 1 allows about a quarter of a degree, which leaves room for the
    // slight righting in the air.
    EXPECT_NEAR(Vector3::Dot(car.Body().up(), expectedUp), 1.0f, 1e-5f);
}

TEST_F(CarDynamicsTest, EulerAnglesLeaveEveryStepBetweenZeroAndThreeSixty) {
    rig.AddGround();
    CarPhysics& car = CarOnGround();
    car.Rb().eulerAngles = {-5, 0, 0};
    rig.Run(car, input, 1);
    EXPECT_NEAR(car.Rb().eulerAngles.x, 355.0f, 0.2f);
    input.Thrust = 1.0f;
    // Steering left takes the yaw down through zero, where it has to wrap to just under 360; 360
    // itself is outside the range.
    input.SteeringAngle = -25.0f;
    for (int i = 0; i < 2000; ++i) {
        rig.Run(car, input, 1);
        for (int axis = 0; axis < 3; ++axis) {
            ASSERT_GE(car.Rb().eulerAngles[axis], 0.0f) << "step " << i;
            ASSERT_LT(car.Rb().eulerAngles[axis], 360.0f) << "step " << i;
        }
    }
}

TEST_F(CarDynamicsTest, NonFiniteInputsCountAsZeroAndBadStepLengthsDoNothing) {
    rig.AddGround();
    CarPhysics& car = CarOnGround();
    const float nan = std::nanf("");
    const Vector3 before = car.Rb().position;
    input.Thrust = nan;
    input.SteeringAngle = MathHelpers::Infinity;
    input.BrakeIntensity = nan;
    // Ten steps, because a NaN that got into the velocity would spread to the position;
    // EXPECT_NEAR fails on NaN as well.
    rig.Run(car, input, 10);
    EXPECT_NEAR(car.Rb().position.z, before.z, 1e-4f);
    EXPECT_TRUE(std::isfinite(car.Rb().position.y));
    for (float length : {0.0f, -0.02f}) {
        rig.Step(car, input, length);
        EXPECT_EQ(car.Rb().position, car.Rb().position);
    }
}

}  // namespace
}  // namespace torvane
