/*
 * Checks the car controller through its public calls: how input becomes clamped steering and
 * braking, what speeds and braking distances it works out, what its state snapshot holds, and what
 * a reset or a destroyed car leaves behind. Cars come from the rig's AddCar. Where a physics step
 * matters, the test hands Step a callback that sets the input before it calls UpdatePhysicsClient,
 * so the car moves on that input.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "config/cars/CarDataJson.h"
#include "config/game/PhysicsStatsFactorJson.h"
#include "config/json/JsonMapping.h"
#include "platform/engine/core/Entity.h"
#include "simulation/physics/CarInfo.h"
#include "simulation/physics/RigidBody.h"
#include "support/MathPrinters.h"
#include "support/RaceCarRig.h"

namespace torvane {
namespace {

using platform::engine::Entity;
using platform::engine::Object;
using platform::engine::Ref;
using testing::CarKind;
using testing::RaceCarEnd;

class PlayerCarControllerTest : public testing::RaceCarTest {
protected:
    // GoogleTest builds a new fixture for each test, so cars added here never meet those of
    // another test.
    RaceCarEnd end;
};

TEST_F(PlayerCarControllerTest, ClampsTheSteeringOfBothInputPaths) {
    PlayerCarController& car = end.AddCar(CarKind::LocalOffline);
    // The limit is 25 to either side: 40 becomes 25 here and -90 becomes -25 through the snapshot
    // path. The last input, 10, lies within the range and must pass unchanged, which also shows
    // that an earlier clamp leaves nothing behind.
    car.SetInput(1.0f, 40.0f, 0.0f);
    EXPECT_EQ(car.SteeringAngle(), 25.0f);
    car.SetInputSnapshot(1.0f, -90.0f, 0.0f, 1.0f, std::make_shared<PhysicsStatsFactor>(), 0.0f);
    EXPECT_EQ(car.SteeringAngle(), -25.0f);
    car.SetInput(1.0f, 10.0f, 0.0f);
    EXPECT_EQ(car.SteeringAngle(), 10.0f);
}

TEST_F(PlayerCarControllerTest, BrakesOnlyAboveATenth) {
    PlayerCarController& car = end.AddCar(CarKind::LocalOffline);
    car.SetInput(0.0f, 0.0f, 0.1f);
    EXPECT_FALSE(car.IsBreaking());
    // nextafter gives the smallest float above 0.1f, so the two calls pin the threshold exactly:
    // 0.1 itself does not brake.
    car.SetInput(0.0f, 0.0f, std::nextafter(0.1f, 1.0f));
    EXPECT_TRUE(car.IsBreaking());
}

TEST_F(PlayerCarControllerTest, IdealSpeedOfStraightAndTightCorners) {
    PlayerCarController& car = end.AddCar(CarKind::LocalOffline);
    // An infinite argument stands for a straight and yields the top value, 38. At 0 only the base
    // of 7.5 is left, and at 100 the result is 7.5 + sqrt(700), about 33.96, still under 38.
    EXPECT_EQ(car.IdealSpeed(MathHelpers::Infinity), 38.0f);
    EXPECT_FLOAT_EQ(car.IdealSpeed(0.0f), 1.0f * 0.5f * 15.0f);
    EXPECT_FLOAT_EQ(car.IdealSpeed(100.0f), 7.5f + std::sqrt(0.7f * 100.0f * 10.0f));
}

TEST_F(PlayerCarControllerTest, BrakingDistanceFromTheCurrentSpeed) {
    PlayerCarController& car = end.AddCar(CarKind::LocalOffline);
    car.Rb().velocity = {0.0f, 0.0f, 20.0f};
    // No physics step runs in this test, so the forward speed is set by hand to agree with the
    // velocity.
    car.Rb().forwardSpeed = 20.0f;
    // At 20 m/s this is (-8000 - 2600) / 1000 = -10.6. The distance below is then -300 / -21.2,
    // about 14.15: both parts are negative, so the result is positive.
    const float deceleration = (-8000.0f - 130.0f * 20.0f) / 1000.0f;
    EXPECT_FLOAT_EQ(car.MinDistToDesiredSpeedBraking(10.0f), (100.0f - 400.0f) / (2.0f * deceleration));
}

TEST_F(PlayerCarControllerTest, StartsAtTickZeroStampedWithTheNetworkClock) {
    // Set before AddCar, because no step runs between adding the car and reading its first
    // timestamp.
    networkClockOffset = 123.5f;
    PlayerCarController& car = end.AddCar(CarKind::LocalOnline, {3.0f, 0.0f, 4.0f});
    EXPECT_EQ(car.CurrentState()->Tick, 0u);
    EXPECT_EQ(car.CurrentState()->Timestamp, platform::engine::Time::fixedTime() + 123.5f);
    EXPECT_EQ(car.CurrentState()->Position, car.Rb().position);
    EXPECT_EQ(car.entity()->layer(), end.layers.GetCarColliderLayer());
    EXPECT_EQ(car.transform()->position(), Vector3(3.0f, 0.0f, 4.0f));
}

TEST_F(PlayerCarControllerTest, TheStateSnapshotSharesTheInputsMultiplierSet) {
    PlayerCarController& car = end.AddCar(CarKind::LocalOffline);
    CarState fromAbilities;
    fromAbilities.StatsFactor->Set(1.5f);
    fromAbilities.RubberBandFactor = 1.1f;
    car.SetExternalVarsFromState(fromAbilities);
    Step([&] {
        car.SetInput(1.0f, 0.0f, 0.0f);
        car.UpdatePhysicsClient();
    });
    // Compares the pointers, not the values: the snapshot must hold the very set that was handed
    // in, so a later change to that set shows in both.
    EXPECT_EQ(car.CurrentState()->StatsFactor, fromAbilities.StatsFactor);
    EXPECT_EQ(car.CurrentState()->RubberBandFactor, 1.1f);
    EXPECT_EQ(car.CurrentState()->Tick, 1u);
}

TEST_F(PlayerCarControllerTest, RespawnClearsMotionAndInputButKeepsTheTick) {
    PlayerCarController& car = end.AddCar(CarKind::LocalOffline);
    for (int i = 0; i < 30; ++i) {
        Step([&] {
            car.SetInput(1.0f, 5.0f, 0.0f);
            car.UpdatePhysicsClient();
        });
    }
    // Holding this pointer keeps the old set alive, so a new set cannot reuse its address and the
    // inequality at the end really means another object.
    const auto oldFactor = car.CurrentInput().StatsFactor;
    car.Reset({10.0f, 0.0f, 0.0f}, Quaternion::Euler(0.0f, 90.0f, 0.0f));
    EXPECT_EQ(car.Body().GroundPosition(), Vector3(10.0f, 0.0f, 0.0f));
    EXPECT_EQ(car.Rb().velocity, Vector3::Zero());
    EXPECT_EQ(car.CurrentInput().Thrust, 0.0f);
    // The 30 steps before the reset stay counted. A tick that fell back to 0 would make the car's
    // next states look old to a receiver that takes only newer ticks, as RemoteCarMotion does.
    EXPECT_EQ(car.CurrentInput().Tick, 30u);
    EXPECT_NE(car.CurrentInput().StatsFactor, oldFactor);
}

TEST_F(PlayerCarControllerTest, DestroyingACarDestroysItsFollowerOnly) {
    PlayerCarController& lone = end.AddCar(CarKind::Bot, {10.0f, 0.0f, 0.0f});
    PlayerCarController& remote = end.AddCar(CarKind::Remote);
    PlayerCarController& follower = end.AddCar(CarKind::Follower);
    PlayerCarController& other = end.AddCar(CarKind::Bot, {-10.0f, 0.0f, 0.0f});
    remote.SetFollower(&follower);
    // The Ref handles can still be asked after their car is destroyed, when the plain references
    // above must no longer be used.
    const Ref<ICar> followerRef(&follower);
    const Ref<ICar> otherRef(&other);
    EXPECT_TRUE(remote.HasFollower());
    EXPECT_FALSE(lone.HasFollower());

    // Counted after all four cars exist, so the drop of one below is due to the lone car alone.
    const int collidersBefore = end.scene.ColliderCount();
    Object::Destroy(lone.entity());
    Step();
    EXPECT_TRUE(otherRef);
    EXPECT_TRUE(followerRef);
    EXPECT_EQ(end.scene.ColliderCount(), collidersBefore - 1) << "the car's box left the scene with it";

    Object::Destroy(remote.entity());
    Step();
    EXPECT_FALSE(followerRef) << "no follower outlives its remote car";
    EXPECT_TRUE(otherRef);
}

TEST_F(PlayerCarControllerTest, AFollowerDestroyedFirstLeavesNoDanglingHandle) {
    PlayerCarController& remote = end.AddCar(CarKind::Remote);
    PlayerCarController& follower = end.AddCar(CarKind::Follower);
    remote.SetFollower(&follower);
    Object::Destroy(follower.entity());
    Step();
    EXPECT_FALSE(remote.HasFollower());
    EXPECT_FALSE(remote.Follower());
    CarState state;
    // A remote car stands still until it has a state, so tick 1 is given to make the update really
    // move the car with its follower already gone.
    state.Tick = 1;
    remote.ClientReceiveState(state);
    Step([&] { EXPECT_TRUE(remote.UpdatePhysicsClient()); });
    Object::Destroy(remote.entity());
    Step();
}

TEST_F(PlayerCarControllerTest, TwoOverridesForOneSurfaceStillMakeACar) {
    auto car = std::make_shared<CarData>();
    ReadJsonText(R"({"surfaceMultipliers": [
        {"surfaceId": "11111111-2222-3333-4444-555555555555", "slowdownStatsFactor": {"uTopSpeed": 0.5}},
        {"surfaceId": "11111111-2222-3333-4444-555555555555", "gripStatsFactor": {"uDynamicFriction": 0.5}}]})",
                 *car);
    CarDeck deck = testing::TestDeck();
    deck.Car = car;
    // Both entries name the same surface but carry different factors. Only the absence of an
    // exception is checked, so the test does not settle how the two are combined.
    EXPECT_NO_THROW(end.AddCar(CarKind::Bot, Vector3::Zero(), Quaternion::Identity(), deck));
}

}  // namespace
}  // namespace torvane
