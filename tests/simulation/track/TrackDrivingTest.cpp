/*
 * Drives a simulated car round each listed track and checks that it stays on the road, finishes
 * within a step limit and keeps up a good speed. DriveFromPole builds the colliders in a rig, then
 * loops: locate the car on the centre and ideal lines, choose steering and pedals, step the
 * physics. The centre line measures progress and leaving the road; the ideal line guides the
 * driver.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "simulation/track/RaceLineTracker.h"
#include "simulation/track/TrackLibrary.h"
#include "support/CarRig.h"
#include "support/MathPrinters.h"

namespace torvane {
namespace {

using platform::engine::Vector3;
using testing::CarRig;
using CurvePoint = TrackPoint::CurvePoint;

struct Lap {
    int laps = 0;
    int steps = 0;
    float topSpeed = 0.0f;
    float averageSpeed = 0.0f;
    float farthestFromCentre = 0.0f;
    bool offRoad = false;
};

// The cornering speed the game's own rule gives the test car for a radius.
float CurveSpeed(const CarInfo& car, float radius) {
    // A straight has an infinite radius, and the root below would be infinite too, so top speed
    // stands in.
    if (std::isinf(radius)) return car.TopSpeed();
    return car.DriftControl() * 0.5f * car.DynamicFriction() + std::sqrt(car.StaticFrictionThreshold() * radius * 10.0f);
}

// A careful driver: aims at the ideal line a little ahead, runs flat out and brakes just in
// time for each curve to the speed the cornering rule allows.
Lap DriveFromPole(const BuiltTrack& track, int maxSteps) {
    CarRig rig;
    for (const TrackColliderData& data : track.colliders) {
        auto* collider = rig.scene.CreateMesh(data.mesh);
        collider->SetTag(data.tag);
        collider->SetLayer(rig.layers.GetTrackLayer());
    }
    const TrackPose& pole = track.race.spawnSlots.front();
    // Lifted along the slot's own up axis, so the height above the road is also right on a sloping
    // slot.
    CarPhysics& car = rig.AddCar(pole.position + pole.Up() * CarRig::RideHeight, pole.rotation);
    const bool circuit = track.race.isCircuit;
    RaceLineTracker centre(track.race.centerPathTrackPoints, pole.position, circuit);
    RaceLineTracker ideal(track.race.idealPathTrackPoints, pole.position, circuit);
    // Taken from the first section and used for the whole track, kerb included.
    const float halfWidth = track.sections.front().halfWidth + track.definition.road.kerbWidth;
    UserInput input;
    Lap lap;
    float distance = 0.0f;
    const int last = static_cast<int>(centre.TrackLinePoints().size()) - 1;
    for (int step = 0; step < maxSteps; ++step) {
        const Vector3 position = car.Rb().position;
        // Both trackers must be moved to the new position first; the lap check, current point,
        // look-ahead and curve below are read from them.
        centre.Compute(position);
        ideal.Compute(position);
        if (centre.CheckLapped()) ++lap.laps;
        // A circuit ends when two laps have been counted, an open track at the last centre point.
        // Leaving here keeps steps at the number of steps driven.
        const bool finished = circuit ? lap.laps >= 2 : centre.EndIndex() >= last;
        if (finished) break;
        const float speed = car.Rb().forwardSpeed;
        // The height difference is projected out, so this is sideways distance only. Falling is
        // caught apart, at more than 2 m below the centre line.
        const float offCentre = Vector3::ProjectOnPlane(centre.CurrentPoint().Point - position, Vector3::Up()).Magnitude();
        lap.farthestFromCentre = std::max(lap.farthestFromCentre, offCentre);
        if (offCentre > halfWidth || position.y < centre.CurrentPoint().Point.y - 2.0f) {
            lap.offRoad = true;
            break;
        }

        // Looks half a second ahead but at least 10 m: 15 m at 30 m/s, 10 m at 20 m/s or less.
        const Vector3 target = ideal.GetPointAhead(std::max(10.0f, speed * 0.5f)).Point;
        const float heading = Vector3::SignedAngle(car.Body().forward(), target - position, Vector3::Up());
        input.SteeringAngle = MathHelpers::Clamp(heading * 1.5f, -car.CurrentInfo().MaxSteerAngle(), car.CurrentInfo().MaxSteerAngle());

        float cap = car.CurrentInfo().TopSpeed();
        const RaceLineTracker::CurveInfo curve = ideal.GetCurve();
        if (curve.state == CurvePoint::None) {
            const float allowed = CurveSpeed(car.CurrentInfo(), curve.radius);
            // Distance needed to slow down at 6 m/s². From 30 to 20 m/s it is (900 - 400) / 12,
            // about 41.7 m, so braking starts 46.7 m before the curve. If the curve allows much
            // more than the present speed, the result is negative and the cap stays at top speed.
            const float brakingDistance = (speed * speed - allowed * allowed) / (2.0f * 6.0f);
            if (curve.distance <= brakingDistance + 5.0f) cap = allowed;
        } else {
            cap = CurveSpeed(car.CurrentInfo(), RaceLineTracker::GetCurveRadius(ideal.GetCurrentCurve()));
        }
        // Between cap and cap + 1 the car coasts, which stops it switching between throttle and
        // brake at each step.
        input.Thrust = speed < cap ? 1.0f : 0.0f;
        input.BrakeIntensity = speed > cap + 1.0f ? 1.0f : 0.0f;

        rig.Step(car, input);
        rig.clock.time += CarRig::DeltaTime;
        lap.topSpeed = std::max(lap.topSpeed, speed);
        distance += std::max(0.0f, speed) * CarRig::DeltaTime;
        lap.steps = step + 1;
    }
    lap.averageSpeed = distance / (static_cast<float>(lap.steps) * CarRig::DeltaTime);
    return lap;
}

class TrackDrivingTest : public ::testing::TestWithParam<const char*> {};

TEST_P(TrackDrivingTest, CarefulDriverGoesRoundFlatOutWhereTheCurvesAllow) {
    const auto track = TrackLibrary::Get(std::string("tracks/") + GetParam() + ".json");
    ASSERT_NE(track, nullptr);
    const Lap lap = DriveFromPole(*track, 10000);
    EXPECT_FALSE(lap.offRoad) << "after " << lap.steps << " steps, " << lap.farthestFromCentre << " m off the centre";
    // A run that uses up the limit ends with steps at exactly 10000 and fails here.
    EXPECT_LT(lap.steps, 10000);
    // The test car tops out at 38 m/s; the straights take it close, the curves keep it fast.
    EXPECT_GT(lap.topSpeed, 28.0f);
    EXPECT_GT(lap.averageSpeed, 20.0f);
}

INSTANTIATE_TEST_SUITE_P(Shipped, TrackDrivingTest,
                         ::testing::Values("9f071e31-799b-5336-aa79-b7cd55f01fba", "d62a1d56-d8b0-50fc-813a-f8c7d400478a",
                                           "761d150c-3590-51c8-a10e-f865891679eb", "ec3465db-ff27-5efa-953b-bedb1b84eb5b",
                                           "be40e325-7549-52dd-b6fb-c6ac5831507d", "9767a89a-37f8-50d1-9f16-667bd33a4b57",
                                           "884d2660-5c4d-4524-99e0-66cc30f4f0f1", "fd6089ce-4d2d-2cb4-28f3-44821cba1ecb"),
                         ([](const ::testing::TestParamInfo<const char*>& info) {
                             // Names are matched to the ids above by position, so both lists need
                             // the same order and length. GoogleTest allows only letters, digits
                             // and underscores in them, which rules out the ids with their
                             // hyphens.
                             static const char* const kNames[] = {"HarbourLoop",    "CanyonRun",  "NeonDocks",    "SaltFlatsSprint",
                                                                  "TrainingGround", "Playground", "PracticeRing", "AcademyLoop"};
                             return std::string(kNames[info.index]);
                         }));

}  // namespace
}  // namespace torvane
