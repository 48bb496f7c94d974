#include "driving/assists/TrackAssist.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "support/FakeDrivenCar.h"
#include "support/SyntheticLines.h"

namespace torvane {
namespace {

using testing::FakeDrivenCar;
using testing::SyntheticLines;

// The signed angle in degrees from u to v on the ground, counter-clockwise (+x toward +z)
// positive, worked out from the headings' own angles.
float GroundAngle(Vector3 u, Vector3 v) {
    float angle = (std::atan2(v.z, v.x) - std::atan2(u.z, u.x)) * MathHelpers::Rad2Deg;
    if (angle > 180.0f) angle -= 360.0f;
    if (angle < -180.0f) angle += 360.0f;
    return angle;
}

Vector3 Heading(float yawDegrees) {
    return {std::sin(yawDegrees * MathHelpers::Deg2Rad), 0.0f, std::cos(yawDegrees * MathHelpers::Deg2Rad)};
}

class TrackAssistTest : public ::testing::Test {
protected:
    testing::FreshWorldScope world;
    std::shared_ptr<platform::engine::PhysicsScene> scene = std::make_shared<platform::engine::PhysicsScene>();

    TrackAssist& AssistFor(FakeDrivenCar& car) {
        TrackAssist* assist = car.entity()->AddComponent<TrackAssist>();
        assist->UpdateConfig(TrackAssistCalibration{});
        return *assist;
    }

    // Steering 0 comes back as the pull times the target: the fraction of the way.
    float Pull(Vector3 position, float yaw, std::shared_ptr<const SyntheticLines::Points> line = SyntheticLines::Stadium()) {
        FakeDrivenCar& car = FakeDrivenCar::Create(scene, std::move(line));
        TrackAssist& assist = AssistFor(car);
        car.Place(position, yaw, 20.0f);
        return assist.Apply(0.0f);
    }
};

TEST_F(TrackAssistTest, OnTheLineTurnsTowardTheLinesDirection) {
    // 10 degrees left of the line on it: the target is +10 (to the right), the pull 0.15 x 0.7.
    EXPECT_NEAR(Pull({0.0f, 0.0f, 100.0f}, -10.0f), 0.105f * 10.0f, 1e-4f);
    EXPECT_NEAR(Pull({0.0f, 0.0f, 100.0f}, 10.0f), 0.105f * -10.0f, 1e-4f);
}

TEST_F(TrackAssistTest, ThreeMetresOffBothLinesBlendsSlightlyTowardTheCentrePoint) {
    // |P - C| = 3 with C 2 m ahead: dc = di = 0.25, tc = 0.15^3, ti = 0.2, influence 0.105.
    const Vector3 position{-std::sqrt(5.0f), 0.0f, 100.0f};
    const Vector3 toCenter = Vector3(0.0f, 0.0f, 102.0f) - position;
    const float a1 = 10.0f;
    const float a2 = GroundAngle(toCenter, Heading(-10.0f));
    const float target = a1 + (a2 - a1) * 0.003375f;
    EXPECT_NEAR(Pull(position, -10.0f), 0.105f * target, 1e-4f);
    // Steering already at the target stays there.
    FakeDrivenCar& car = FakeDrivenCar::Create(scene, SyntheticLines::Stadium());
    TrackAssist& assist = AssistFor(car);
    car.Place(position, -10.0f, 20.0f);
    EXPECT_NEAR(assist.Apply(target), target, 1e-4f);
    EXPECT_NEAR(assist.Apply(30.0f), 30.0f + (target - 30.0f) * 0.105f, 1e-4f);
}

TEST_F(TrackAssistTest, FarFromBothLinesPullsHardTowardTheCentrePoint) {
    // Saturated: the blend toward the centre point is 0.6^3, the pull clamp(0.8^2) x 0.7.
    const Vector3 position{-20.0f, 0.0f, 100.0f};
    const float a2 = GroundAngle(Vector3(0.0f, 0.0f, 102.0f) - position, Heading(0.0f));
    EXPECT_NEAR(Pull(position, 0.0f), 0.448f * (a2 * 0.216f), 1e-3f);
}

TEST_F(TrackAssistTest, CarFacingAgainstTheLineKeepsItsSteering) {
    FakeDrivenCar& car = FakeDrivenCar::Create(scene, SyntheticLines::Stadium());
    TrackAssist& assist = AssistFor(car);
    car.Place({-3.0f, 0.0f, 100.0f}, 180.0f, 20.0f);
    EXPECT_FLOAT_EQ(assist.Apply(7.0f), 7.0f);
    car.Place({-3.0f, 0.0f, 100.0f}, 100.0f, 20.0f);
    EXPECT_FLOAT_EQ(assist.Apply(-4.0f), -4.0f);
}

TEST_F(TrackAssistTest, NearACurveTheInsideOfItWeakensThePull) {
    // The first curve turns right at z = 200. The point 12 m right of C is where the pull is 0;
    // a car 12 m right of the line stands 2 m short of it.
    const float outside = Pull({-12.0f, 0.0f, 195.0f}, 0.0f);
    const float inside = Pull({12.0f, 0.0f, 195.0f}, 0.0f);
    EXPECT_NEAR(outside, Pull({-12.0f, 0.0f, 100.0f}, 0.0f), 1e-4f);
    EXPECT_NEAR(inside, Pull({12.0f, 0.0f, 100.0f}, 0.0f) * (2.0f / 12.0f), 1e-4f);
}

TEST_F(TrackAssistTest, ACurveWithoutAngleCountsAsTurningRight) {
    const auto line = SyntheticLines::StadiumWithStraightCurve();
    EXPECT_NEAR(Pull({12.0f, 0.0f, 45.0f}, 0.0f, line), Pull({12.0f, 0.0f, 100.0f}, 0.0f) * (2.0f / 12.0f), 1e-4f);
    EXPECT_NEAR(Pull({-12.0f, 0.0f, 45.0f}, 0.0f, line), Pull({-12.0f, 0.0f, 100.0f}, 0.0f), 1e-4f);
}

TEST_F(TrackAssistTest, InfluenceAndBlendFollowTheirCurves) {
    const TrackAssist::AssistCurve curve =
        TrackAssist::ComputeAssistCurve({3.0f, 0.0f, 0.0f}, Vector3::Zero(), {0.0f, 0.0f, 6.0f}, 12.0f, 3.0f, 0.6f, 0.8f);
    EXPECT_NEAR(curve.centerDistance, 0.15f, 1e-6f);
    EXPECT_NEAR(curve.centerBlend, 0.003375f, 1e-6f);
    EXPECT_NEAR(curve.idealDistance, 0.8f * std::sqrt(45.0f) / 12.0f, 1e-6f);
    EXPECT_FLOAT_EQ(TrackAssist::ComputeAssistInfluence(0.2f, 2.0f, 0.15f, 0.7f), 0.105f);
    EXPECT_FLOAT_EQ(TrackAssist::ComputeAssistInfluence(0.8f, 2.0f, 0.15f, 0.7f), 0.448f);
    EXPECT_FLOAT_EQ(TrackAssist::ComputeAssistInfluence(2.0f, 2.0f, 0.15f, 0.7f), 0.7f);
    // A calibration without a distance scale saturates instead of dividing by zero.
    const TrackAssist::AssistCurve flat =
        TrackAssist::ComputeAssistCurve({3.0f, 0.0f, 0.0f}, Vector3::Zero(), Vector3::Zero(), 0.0f, 3.0f, 0.6f, 0.8f);
    EXPECT_FLOAT_EQ(flat.centerDistance, 0.6f);
    EXPECT_FLOAT_EQ(flat.idealDistance, 0.8f);
}

}  // namespace
}  // namespace torvane
