/*
 * Checks the camera shown at a race's end, driving it by hand through Begin and Step with no
 * frames run between, so the car stays on its slot. Begin must put the camera beside the track
 * ahead and turn it to the car; Step then turns it and moves it to a new viewpoint only once more
 * than the period has passed. The camera, the car and its transform come from the fixture and are
 * shared by each test's RaceEndCamera.
 */
#include "presentation/cameras/RaceEndCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "simulation/track/RaceLineTracker.h"
#include "support/RaceCarRig.h"

namespace torvane {
namespace {

using platform::engine::Entity;

class RaceEndCameraTest : public testing::RaceCarTest {
protected:
    void SetUp() override {
        RaceCarTest::SetUp();
        end = std::make_unique<testing::RaceCarEnd>("9f071e31-799b-5336-aa79-b7cd55f01fba");
        car = &end->AddCar(testing::CarKind::LocalOffline, end->SlotPosition(0), end->SlotRotation(0));
        camera = Entity::Create("Camera")->transform();
        target = car->transform();
    }

    // Where a viewpoint must lie: beside the centre-line point 20 m ahead, 5 m up.
    void ExpectBesideTheTrack() const {
        const TrackPoint& ahead = car->CenterTrack()->GetPointAhead(20.0f);
        const Vector3 side = Vector3::Cross(ahead.Direction, Vector3::Up()) * 8.0f;
        const Vector3 base = ahead.Point + Vector3{0.0f, 5.0f, 0.0f};
        // Either side of the track is accepted: the viewpoint must lie 8 m to the left or to the
        // right, so the nearer of the two distances has to be about zero.
        const float left = Vector3::Distance(camera->position(), base - side);
        const float right = Vector3::Distance(camera->position(), base + side);
        EXPECT_LT(std::min(left, right), 1e-3f);
    }

    std::unique_ptr<testing::RaceCarEnd> end;
    PlayerCarController* car = nullptr;
    platform::engine::Transform* camera = nullptr;
    platform::engine::Transform* target = nullptr;
};

TEST_F(RaceEndCameraTest, StandsBesideTheTrackAheadAndTurnsToTheCar) {
    // ExpectBesideTheTrack dereferences the centre track, so a car without one must stop the test
    // here.
    ASSERT_NE(car->CenterTrack(), nullptr);
    RaceEndCamera raceEnd(*camera, 3.5f, *car, *target);
    raceEnd.Begin();
    ExpectBesideTheTrack();
    const Vector3 toCar = (target->position() - camera->position()).Normalized();
    EXPECT_GT(Vector3::Dot(camera->forward(), toCar), 0.999f);
}

TEST_F(RaceEndCameraTest, ReplacesItselfOnlyAfterMoreThanItsPeriod) {
    RaceEndCamera raceEnd(*camera, 3.5f, *car, *target);
    raceEnd.Begin();
    const Vector3 away{500.0f, 50.0f, 500.0f};
    camera->SetPosition(away);
    raceEnd.Step(3.5f);
    EXPECT_EQ(camera->position(), away) << "between viewpoints the camera only turns";
    const Vector3 toCar = (target->position() - camera->position()).Normalized();
    EXPECT_GT(Vector3::Dot(camera->forward(), toCar), 0.999f) << "a step of 3.5 s turns it all the way";
    // The first step added exactly 3.5 s, which is not yet more than the period; this one brings
    // the sum to 3.51 s and moves the camera.
    raceEnd.Step(0.01f);
    ExpectBesideTheTrack();
}

TEST_F(RaceEndCameraTest, DoesNothingOnceItsTargetIsGone) {
    RaceEndCamera raceEnd(*camera, 3.5f, *car, *target);
    raceEnd.Begin();
    const Vector3 placed = camera->position();
    const Quaternion turned = camera->rotation();
    platform::engine::Object::DestroyImmediate(car->entity());
    // Ten seconds is well past the period, so a live target would have brought both a move and a
    // turn.
    raceEnd.Step(10.0f);
    EXPECT_EQ(camera->position(), placed);
    EXPECT_EQ(camera->rotation(), turned);
}

}  // namespace
}  // namespace torvane
