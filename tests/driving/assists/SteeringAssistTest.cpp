/*
 * Drives a fake car round a stadium-shaped line and compares the angle SteeringAssist returns with
 * the one the player asked for. The tests place the car, configure the assist and then step it by
 * calling Apply while they set the clock by hand. The curve suggestion depends on time, so order
 * matters: a step outside the curve starts the ramp, and later steps inside it read how far the
 * ramp has come. The fixture scales the curve strength so that the target is a round 10 degrees,
 * which makes the expected outputs plain fractions of 10.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "driving/assists/AssistCurveSteering.h"
#include "driving/assists/SteeringAssist.h"
#include "simulation/physics/IPhysicsClock.h"
#include "support/FakeDrivenCar.h"
#include "support/SyntheticLines.h"

namespace torvane {
namespace {

using testing::FakeDrivenCar;
using testing::SyntheticLines;
using CurvePoint = TrackPoint::CurvePoint;

class ManualClock : public IPhysicsClock {
public:
    float FixedTime() const override { return time; }
    float time = 0.0f;
};

SteeringAssistCalibration Calibration(AssistCurveSteeringCalibration curve = {}) {
    return {std::make_shared<AssistCleanStraightCalibration>(), std::make_shared<AssistCurveSteeringCalibration>(curve)};
}

// A point of the stadium's first curve `delta` radians past its start, and the heading there.
struct CurvePose {
    Vector3 position;
    float yaw;
};
CurvePose InFirstCurve(float delta, float straight = 200.0f, float radius = 40.0f) {
    return {{radius - radius * std::cos(delta), 0.0f, straight + radius * std::sin(delta)}, delta * MathHelpers::Rad2Deg};
}

class SteeringAssistTest : public ::testing::Test {
protected:
    testing::FreshWorldScope world;
    std::shared_ptr<platform::engine::PhysicsScene> scene = std::make_shared<platform::engine::PhysicsScene>();
    FakeDrivenCar& car = FakeDrivenCar::Create(scene, SyntheticLines::Stadium());
    ManualClock clock;
    // Declared after the clock: members are built in order, and the assist is handed the clock's
    // address.
    SteeringAssist assist{&clock};

    void PlaceInCurve(float delta, float speed) {
        const CurvePose pose = InFirstCurve(delta);
        car.Place(pose.position, pose.yaw, speed);
    }

    // The suggestion target of the car's current curve, in degrees at strength 1.
    float TargetDegrees() {
        // A separate instance, so reading the target leaves the ramp of the assist under test
        // alone.
        AssistCurveSteering probe(AssistCurveSteeringCalibration{}, clock);
        probe.SetCar(&car);
        return probe.CurveSteeringAngle() * 57.29578f;
    }

    // A curve calibration whose target is +10 degrees for the car where it stands, with an
    // influence zone that lasts as long as wanted.
    AssistCurveSteeringCalibration TenDegreeCurve(float minCurveDistanceRan = 1e6f) {
        AssistCurveSteeringCalibration curve;
        // Relies on the target growing in proportion to the strength: 4 degrees at strength 1
        // would give a strength of 2.5. The car must already stand in the curve, since a target of
        // 0 would make this a division by zero.
        curve._strength = 10.0f / TargetDegrees();
        curve._minCurveDistanceRan = minCurveDistanceRan;
        return curve;
    }
};

TEST_F(SteeringAssistTest, OffClampsToTheCarsSteeringRange) {
    car.Place({0.0f, 0.0f, 100.0f}, 0.0f, 30.0f);
    assist.UpdateConfig(false, Calibration());
    EXPECT_FLOAT_EQ(assist.Apply(car, 40.0f), 25.0f);
    EXPECT_FLOAT_EQ(assist.Apply(car, -40.0f), -25.0f);
    EXPECT_FLOAT_EQ(assist.Apply(car, 12.0f), 12.0f);
}

TEST_F(SteeringAssistTest, CleanStraightNarrowsTheRangeToTheSkidAngle) {
    // v 30 m/s, threshold 0.7, axle 2.2 m: a1 = asin(-0.735 / 30.4), theta = asin(-a1 x 2.2 / 0.6).
    car.Place({0.0f, 0.0f, 100.0f}, 0.0f, 30.0f);
    assist.UpdateConfig(true, Calibration());
    const SteeringRange range = assist.GetAssistedMaxSteeringAngle(3.0f, car);
    EXPECT_NEAR(range.max, 5.0865f, 1e-3f);
    EXPECT_NEAR(range.min, -5.0865f, 1e-3f);
    // Only the limits narrow here. The suggestion is still the 3 degrees passed in, and the
    // clamping shows up in Apply below.
    EXPECT_FLOAT_EQ(range.suggestion, 3.0f);
    EXPECT_NEAR(assist.Apply(car, 20.0f), 5.0865f, 1e-3f);
}

TEST_F(SteeringAssistTest, LeavesTheRangeWhereItMustNotAct) {
    struct Case {
        const char* name;
        float speed;
        bool onTarmac;
        bool inCurve;
    };
    // At 0.5 m/s the argument of asin leaves -1 to 1 and the result is NaN. Such a limit has to be
    // dropped, leaving the car's own 25 degrees on both sides.
    const Case cases[] = {
        {"too slow for either part", 0.05f, true, false},
        {"too slow inside a curve", 0.05f, true, true},
        {"skid formula gives no number", 0.5f, true, false},
        {"off the tarmac", 30.0f, false, false},
    };
    assist.UpdateConfig(true, Calibration());
    for (const Case& c : cases) {
        if (c.inCurve) {
            PlaceInCurve(0.2f, c.speed);
        } else {
            car.Place({0.0f, 0.0f, 100.0f}, 0.0f, c.speed);
        }
        car.onTarmac = c.onTarmac;
        const SteeringRange range = assist.GetAssistedMaxSteeringAngle(7.0f, car);
        EXPECT_FLOAT_EQ(range.max, 25.0f) << c.name;
        EXPECT_FLOAT_EQ(range.min, -25.0f) << c.name;
        EXPECT_FLOAT_EQ(range.suggestion, 7.0f) << c.name;
    }
}

TEST_F(SteeringAssistTest, CurveSuggestionRampsToItsTargetOverTheBeginDelay) {
    car.Place({0.0f, 0.0f, 190.0f}, 0.0f, 20.0f);
    PlaceInCurve(0.2f, 20.0f);
    assist.UpdateConfig(true, Calibration(TenDegreeCurve()));
    // The last step outside the curve starts the ramp.
    car.Place({0.0f, 0.0f, 190.0f}, 0.0f, 20.0f);
    EXPECT_FLOAT_EQ(assist.Apply(car, 0.0f), 0.0f);
    PlaceInCurve(0.2f, 20.0f);
    clock.time = 0.02f;
    // One step of the two-second ramp: a hundredth of the way.
    float previous = assist.Apply(car, 0.0f);
    EXPECT_NEAR(previous, 0.1f, 1e-4f);
    // Steps 2 to 99 run from 0.04 s to 1.98 s, where a straight ramp goes from 0.2 to 9.9 degrees.
    // Equal neighbours pass, but a dip or an overshoot past the target fails.
    for (int step = 2; step < 100; ++step) {
        clock.time = 0.02f * static_cast<float>(step);
        const float output = assist.Apply(car, 0.0f);
        ASSERT_GE(output, previous) << step;
        ASSERT_LE(output, 10.0f) << step;
        previous = output;
    }
    clock.time = 2.0f;
    EXPECT_FLOAT_EQ(assist.Apply(car, 0.0f), 10.0f);
}

TEST_F(SteeringAssistTest, PlayerSteeringFurtherTheSameWayKeepsItsOwnAngle) {
    PlaceInCurve(0.2f, 20.0f);
    assist.UpdateConfig(true, Calibration(TenDegreeCurve()));
    car.Place({0.0f, 0.0f, 190.0f}, 0.0f, 20.0f);
    assist.Apply(car, 0.0f);
    PlaceInCurve(0.2f, 20.0f);
    clock.time = 3.0f;
    // With the target at 10, an input of 15 already steers further the same way and is kept. The
    // other two are added to the target: 10 - 5 = 5 and 10 + 4 = 14. At 3 s the two-second ramp is
    // over, so no fraction is involved.
    EXPECT_FLOAT_EQ(assist.Apply(car, 15.0f), 15.0f);
    EXPECT_FLOAT_EQ(assist.Apply(car, -5.0f), 5.0f);
    EXPECT_FLOAT_EQ(assist.Apply(car, 4.0f), 14.0f);
}

TEST_F(SteeringAssistTest, SuggestionFadesToZeroOverTheEndDelayAfterTheInfluenceZone) {
    PlaceInCurve(0.2f, 20.0f);
    assist.UpdateConfig(true, Calibration(TenDegreeCurve(10.0f)));
    car.Place({0.0f, 0.0f, 190.0f}, 0.0f, 20.0f);
    assist.Apply(car, 0.0f);
    PlaceInCurve(0.2f, 20.0f);
    clock.time = 2.0f;
    ASSERT_FLOAT_EQ(assist.Apply(car, 0.0f), 10.0f);
    // Past a quarter of the curve and past 10 m into it.
    PlaceInCurve(1.0f, 20.0f);
    // At delta 1.0 the car has run 40 m of arc, past both the 10 m minimum and a quarter of the
    // half circle (31.4 m), while delta 0.2 was only 8 m in. The fade counts from the step at 2.0
    // s and lasts one second, so 2.5 s leaves half of 10. The check at 4 s shows that it stops at
    // 0 and does not swing negative.
    clock.time = 2.5f;
    EXPECT_NEAR(assist.Apply(car, 0.0f), 5.0f, 1e-4f);
    clock.time = 3.0f;
    EXPECT_NEAR(assist.Apply(car, 0.0f), 0.0f, 1e-4f);
    clock.time = 4.0f;
    EXPECT_NEAR(assist.Apply(car, 0.0f), 0.0f, 1e-4f);
}

TEST_F(SteeringAssistTest, EachInstanceKeepsItsOwnSuggestionTiming) {
    PlaceInCurve(0.2f, 20.0f);
    const SteeringAssistCalibration calibration = Calibration(TenDegreeCurve());
    SteeringAssist hud{&clock};
    assist.UpdateConfig(true, calibration);
    hud.UpdateConfig(true, calibration);
    car.Place({0.0f, 0.0f, 190.0f}, 0.0f, 20.0f);
    assist.Apply(car, 0.0f);
    PlaceInCurve(0.2f, 20.0f);
    clock.time = 2.0f;
    EXPECT_FLOAT_EQ(assist.Apply(car, 0.0f), 10.0f);
    // The second instance has seen the car outside only now.
    car.Place({0.0f, 0.0f, 190.0f}, 0.0f, 20.0f);
    hud.Apply(car, 0.0f);
    PlaceInCurve(0.2f, 20.0f);
    // The second instance started its ramp at 2.0 s, so it is a quarter of the way, at about 2.5
    // degrees. Both share one calibration object, so timing kept there would show up here as a
    // full 10.
    clock.time = 2.5f;
    EXPECT_LT(hud.Apply(car, 0.0f), 5.0f);
    EXPECT_FLOAT_EQ(assist.Apply(car, 0.0f), 10.0f);
}

TEST_F(SteeringAssistTest, CalibrationWithoutItsPartsActsWithTheDefaults) {
    // Both part pointers are null here, yet the skid limit and the curve target must match those
    // of default-built parts.
    assist.UpdateConfig(true, SteeringAssistCalibration{});
    car.Place({0.0f, 0.0f, 100.0f}, 0.0f, 30.0f);
    EXPECT_NEAR(assist.GetAssistedMaxSteeringAngle(0.0f, car).max, 5.0865f, 1e-3f);
    car.Place({0.0f, 0.0f, 190.0f}, 0.0f, 20.0f);
    assist.Apply(car, 0.0f);
    PlaceInCurve(0.2f, 20.0f);
    clock.time = 2.0f;
    EXPECT_NEAR(assist.Apply(car, 0.0f), TargetDegrees(), 1e-4f);
}

TEST_F(SteeringAssistTest, DegenerateCurvesSuggestNothingAndNeverANumberThatIsNot) {
    FakeDrivenCar& straightCurveCar = FakeDrivenCar::Create(scene, SyntheticLines::StadiumWithStraightCurve());
    straightCurveCar.Place({0.0f, 0.0f, 45.0f}, 0.0f, 20.0f);
    assist.UpdateConfig(true, Calibration());
    assist.Apply(straightCurveCar, 0.0f);
    straightCurveCar.Place({0.0f, 0.0f, 55.0f}, 0.0f, 20.0f);
    // Well past the begin delay, so a suggestion from the bendless curve would be visible in full.
    clock.time = 5.0f;
    EXPECT_FLOAT_EQ(assist.Apply(straightCurveCar, 3.0f), 3.0f);

    // Moving forward by its speed reading but with a body that stands still.
    PlaceInCurve(0.2f, 20.0f);
    // Set after the placement, which gives a speed of 20. The loop below then covers four seconds,
    // longer than the whole ramp.
    car.rb.forwardSpeed = 0.0f;
    SteeringAssist other{&clock};
    other.UpdateConfig(true, Calibration());
    for (int step = 0; step < 200; ++step) {
        clock.time = 5.0f + 0.02f * static_cast<float>(step);
        ASSERT_TRUE(std::isfinite(other.Apply(car, 1.0f))) << step;
    }
}

TEST_F(SteeringAssistTest, ACurveAsWideAsItsDiameterStaysFinite) {
    // A half circle: its chord is the diameter, so the law of cosines sits right at acos(-1).
    PlaceInCurve(0.2f, 20.0f);
    AssistCurveSteering curve(AssistCurveSteeringCalibration{}, clock);
    curve.SetCar(&car);
    // With radius 40 and chord 80 the cosine is (1600 + 1600 - 6400) / 3200 = -1. A rounding error
    // just below that would turn acos into NaN, which would then reach the steering.
    const float g = curve.CurveSteeringAngle();
    EXPECT_TRUE(std::isfinite(g));
    EXPECT_GT(g, 0.0f);
}

}  // namespace
}  // namespace torvane
