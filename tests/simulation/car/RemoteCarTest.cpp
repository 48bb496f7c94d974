/*
 * Follows a remote car from the state it receives to the follower that trails it. The remote car
 * runs a state forward by its age and then moves with each physics step; its update also moves the
 * follower, which is pulled along, or teleported when it is too far off or wrong for too long.
 * Most tests hand over one hand-made state, step, and look at the gap, the error count and ghost
 * mode. The last one feeds the remote car from a simulated client and server with delay.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "simulation/physics/CarLogicCache.h"
#include "simulation/physics/RigidBody.h"
#include "support/MathPrinters.h"
#include "support/RaceCarRig.h"
#include "support/TwoEndMatch.h"

namespace torvane {
namespace {

using platform::engine::Time;
using testing::CarKind;
using testing::RaceCarEnd;

class RemoteCarTest : public testing::RaceCarTest {
protected:
    // A state of a car standing on the ground at position, stamped age seconds ago.
    CarState StandingState(uint32_t tick, Vector3 groundPosition, float age) {
        // The state's position is that of the rigid body, so the ride height is added to the
        // ground point. A negative age gives a timestamp ahead of the network clock.
        CarState state;
        state.Tick = tick;
        state.Position = groundPosition + Vector3(0.0f, testing::CarRig::RideHeight, 0.0f);
        state.Timestamp = NetworkClock::Time() - age;
        return state;
    }

    // A remote car at the origin with its follower, neither pulled toward the other.
    void AddRemoteWithFollower(RaceCarEnd& end) {
        remote = &end.AddCar(CarKind::Remote);
        // Added 50 m behind so the two cars do not start inside each other. The gaps expected by
        // the tests count from the origin, so by then the follower has been brought to its remote
        // car.
        follower = &end.AddCar(CarKind::Follower, {0.0f, 0.0f, -50.0f});
        remote->SetFollower(follower);
        // With a factor of 0 the follower is not pulled, so the gap stays what the test made it.
        follower->InterpolationErrorInfo().InterpolationFactor = 0.0f;
    }

    // Only the remote car is updated; the follower moves as part of that call.
    void StepRemote() {
        Step([&] { remote->UpdatePhysicsClient(); });
    }

    float Gap() const { return Vector3::Distance(follower->Rb().position, remote->Rb().position); }

    PlayerCarController* remote = nullptr;
    PlayerCarController* follower = nullptr;
};

TEST_F(RemoteCarTest, StandsStillUntilTheFirstStateButRecordsTheFollowersPose) {
    RaceCarEnd end;
    AddRemoteWithFollower(end);
    const Vector3 start = remote->Rb().position;
    StepRemote();
    EXPECT_EQ(remote->Rb().position, start);
    EXPECT_EQ(remote->StateB().Position, follower->Body().GroundPosition());
    EXPECT_EQ(remote->StateB().Time, Time::fixedTime());
    // Starts as true, so the check below also fails if the callback never runs.
    bool followerStepped = true;
    Step([&] { followerStepped = follower->UpdatePhysicsClient(); });
    EXPECT_FALSE(followerStepped) << "a follower moves only with its remote car";
}

TEST_F(RemoteCarTest, ExtrapolatesAStateByItsAgeAndOutOfRangeAgesByEightTenths) {
    RaceCarEnd end;
    struct Case {
        float age;
        float expectedAge;
    };
    // An age of -3 is a timestamp 3 s ahead of the clock. It is treated like one that is too old:
    // both are run forward by 0.8 s.
    for (const Case c : {Case{0.2f, 0.2f}, Case{-3.0f, 0.8f}, Case{5.0f, 0.8f}}) {
        PlayerCarController& car = end.AddCar(CarKind::Remote);
        PlayerCarController& reference = end.AddCar(CarKind::Remote);
        CarState moving = StandingState(7, Vector3::Zero(), c.age);
        moving.Velocity = {0.0f, 0.0f, 20.0f};
        moving.Thrust = 1.0f;
        // The clone lets the two states carry different timestamps while all else is equal.
        // Comparing with a second car spares the test any figures from the car's own physics.
        CarState sameAtExpectedAge = moving.Clone();
        sameAtExpectedAge.Timestamp = NetworkClock::Time() - c.expectedAge;
        car.ClientReceiveState(moving);
        reference.ClientReceiveState(sameAtExpectedAge);
        Step([&] {
            car.UpdatePhysicsClient();
            reference.UpdatePhysicsClient();
        });
        EXPECT_NEAR(car.Rb().position.z, reference.Rb().position.z, 1e-4f) << c.age;
        // Under full thrust the car must get further than its starting speed alone would take it:
        // more than 4 m for 0.2 s and more than 16 m for 0.8 s.
        EXPECT_GT(car.Rb().position.z, 20.0f * c.expectedAge) << c.age;
        EXPECT_EQ(car.RemoteMotion().LastState().Tick, 7u);
    }
}

TEST_F(RemoteCarTest, AnAgeBetweenStepsEndsWithAPartialStep) {
    RaceCarEnd end;
    PlayerCarController& car = end.AddCar(CarKind::Remote);
    PlayerCarController& reference = end.AddCar(CarKind::Bot);
    CarState moving = StandingState(3, Vector3::Zero(), 0.05f);
    moving.Velocity = {0.0f, 0.0f, 20.0f};
    moving.Thrust = 1.0f;
    Step([&] {
        // Stamped again inside the step, so the age is 0.05 s by the clock that the car reads in
        // this very callback.
        moving.Timestamp = NetworkClock::Time() - 0.05f;
        car.ClientReceiveState(moving);
        car.UpdatePhysicsClient();

        reference.Rb().position = moving.Position;
        reference.Rb().velocity = moving.Velocity;
        reference.Rb().eulerAngles = moving.EulerAngles;
        reference.Rb().angularVelocity = moving.AngularVelocity;
        // The rigid body was set by hand, so the body has to be brought in line with it before any
        // input is applied.
        reference.Body().SyncToRigidBody(reference.Rb());
        reference.SetInputSnapshot(1.0f, 0.0f, 0.0f, 1.0f, moving.StatsFactor, 0.0f);
        UserInput input = reference.CurrentInput();
        // Two full steps and 0.01 s of the state's age, then the step of this physics step.
        reference.ApplyInput(input);
        reference.ApplyInput(input);
        reference.ApplyInput(input, 0.01f);
        reference.ApplyInput(input);
    });
    EXPECT_NEAR(car.Rb().position.z, reference.Rb().position.z, 1e-5f);
    EXPECT_NEAR(car.Rb().velocity.z, reference.Rb().velocity.z, 1e-5f);
}

TEST_F(RemoteCarTest, TheFollowerTeleportsOnlyBeyondThirtyMetres) {
    struct Case {
        float distance;
        bool teleports;
    };
    for (const Case c : {Case{29.9f, false}, Case{30.1f, true}}) {
        // Each case gets new cars, because ghost mode from a teleport would last into the next
        // one.
        RaceCarEnd end;
        AddRemoteWithFollower(end);
        // The state is fresh and the car stands, so the remote car is put at this distance at once
        // while the unpulled follower remains at the origin.
        remote->ClientReceiveState(StandingState(1, {0.0f, 0.0f, c.distance}, 0.0f));
        StepRemote();
        EXPECT_EQ(remote->GhostMode(), c.teleports) << c.distance;
        EXPECT_EQ(follower->IgnoreCarToCarCollision(), c.teleports) << c.distance;
        if (c.teleports) {
            EXPECT_LT(Gap(), 0.5f);
            EXPECT_EQ(remote->LastGhostTime(), NetworkClock::Time());
        } else {
            EXPECT_NEAR(Gap(), c.distance, 0.05f);
        }
    }
}

TEST_F(RemoteCarTest, FifteenErrorsInARowWarpAndAStepWithinLowersTheCount) {
    RaceCarEnd end;
    AddRemoteWithFollower(end);
    // 10 m is beyond the 4 m error distance but short of the 30 m teleport, so each step adds
    // exactly one error. The fifteenth warps the follower and sets the count back to 0.
    remote->ClientReceiveState(StandingState(1, {0.0f, 0.0f, 10.0f}, 0.0f));
    for (int i = 1; i <= 14; ++i) {
        StepRemote();
        ASSERT_EQ(remote->Smoothing().ErrorCount(), i);
    }
    EXPECT_FALSE(remote->GhostMode());
    StepRemote();
    EXPECT_EQ(remote->Smoothing().ErrorCount(), 0);
    EXPECT_TRUE(remote->GhostMode()) << "warped";
    EXPECT_TRUE(follower->IgnoreCarToCarCollision());

    // Puts the follower exactly on the remote car, so the next step is free of error and tries to
    // lower a count that is already 0.
    follower->Rb().Set(remote->Rb());
    follower->Body().SyncToRigidBody(follower->Rb());
    StepRemote();
    EXPECT_EQ(remote->Smoothing().ErrorCount(), 0) << "never below 0";
}

TEST_F(RemoteCarTest, StaleStatesNeitherPullNorTeleportTheFollower) {
    RaceCarEnd end;
    AddRemoteWithFollower(end);
    follower->InterpolationErrorInfo().InterpolationFactor = 2.0f;
    // At 1.5 s the state is too old to act on. Although the gap is over 30 m and the pull factor
    // is 2, the follower stays behind, and the error count stops at 15 without a warp.
    remote->ClientReceiveState(StandingState(1, {0.0f, 0.0f, 40.0f}, 1.5f));
    for (int i = 0; i < 20; ++i) StepRemote();
    EXPECT_FALSE(remote->GhostMode());
    EXPECT_EQ(remote->Smoothing().ErrorCount(), 15);
    EXPECT_GT(Gap(), 30.0f);
}

TEST_F(RemoteCarTest, GhostModeEndsAfterTwoSeconds) {
    RaceCarEnd end;
    AddRemoteWithFollower(end);
    remote->ClientReceiveState(StandingState(1, {0.0f, 0.0f, 40.0f}, 0.0f));
    StepRemote();
    ASSERT_TRUE(remote->GhostMode());
    // Ghost mode lasts 2 s, or 100 steps of 0.02 s. After 99 steps, 1.98 s, it must still be on.
    // Two further steps pass the limit clearly, so rounding at exactly 2 s does not decide the
    // result.
    for (int i = 0; i < 99; ++i) StepRemote();
    EXPECT_TRUE(follower->IgnoreCarToCarCollision());
    StepRemote();
    StepRemote();
    EXPECT_FALSE(remote->GhostMode());
    EXPECT_FALSE(follower->IgnoreCarToCarCollision());
}

TEST_F(RemoteCarTest, ACollidedFollowerCountsErrorsOnlyBeyondSixteenMetresForASecond) {
    RaceCarEnd end;
    AddRemoteWithFollower(end);
    // The factors in the tuning are cleared as well, so that neither the collision nor its end can
    // start a pull that would close the 10 m gap.
    remote->Smoothing().Tuning().InterpolationFactorDefault = 0.0f;
    remote->Smoothing().Tuning().InterpolationFactorCollided = 0.0f;
    follower->Smoothing().Tuning().InterpolationFactorCollided = 0.0f;
    remote->ClientReceiveState(StandingState(1, {0.0f, 0.0f, 10.0f}, 0.0f));
    // Raises the collision event directly, so no real contact is needed. It widens the error
    // distance to 16 m and starts a timer of 1 s.
    follower->LogicCache().OnDynamicCollisionEnter.Invoke(CollisionInfo{});
    EXPECT_EQ(follower->InterpolationErrorInfo().InterpolationErrorDist, 16.0f);
    EXPECT_EQ(follower->InterpolationErrorInfo().InterpolationCollisionTimer, 1.0f);
    // 45 steps take 0.9 s and leave 0.1 s on the timer. The ten steps after that run it out, the
    // error distance returns to 4 m, and the same 10 m gap begins to count.
    for (int i = 0; i < 45; ++i) StepRemote();
    EXPECT_EQ(remote->Smoothing().ErrorCount(), 0) << "10 m is no error after a collision";
    EXPECT_NEAR(follower->InterpolationErrorInfo().InterpolationCollisionTimer, 0.1f, 1e-4f);
    for (int i = 0; i < 10; ++i) StepRemote();
    EXPECT_EQ(follower->InterpolationErrorInfo().InterpolationErrorDist, 4.0f);
    EXPECT_GT(remote->Smoothing().ErrorCount(), 0);
}

TEST_F(RemoteCarTest, ARemoteCarsFollowerEndsWhereTheServersCarEnds) {
    testing::TwoEndMatch match;
    match.up.delay = match.down.delay = 0.1f;
    RaceCarEnd observer;
    PlayerCarController& seen = observer.AddCar(CarKind::Remote);
    PlayerCarController& shown = observer.AddCar(CarKind::Follower);
    seen.SetFollower(&shown);
    // Cloned so that the observer's car does not share the state, or the multiplier set it points
    // to, with the match.
    match.onState = [&](const CarState& state) { seen.ClientReceiveState(state.Clone()); };
    float worstGap = 0.0f;
    // Weave for 6 s, brake for 4 s, then stand without braking: a remote car braking at a
    // stand reverses away from its follower, which its reverse check takes for an obstacle.
    for (int i = 0; i < 700; ++i) {
        Step([&] {
            const bool driving = match.step < 300;
            const bool braking = !driving && match.step < 500;
            // The match steps first, so a state delivered in this step is there for the remote
            // car's update right after it. The steering swings up to 10 either way, with a full
            // swing about every 209 steps.
            match.StepBoth(driving ? 1.0f : 0.0f, driving ? 10.0f * std::sin(static_cast<float>(match.step) * 0.03f) : 0.0f,
                           braking ? 1.0f : 0.0f);
            seen.UpdatePhysicsClient();
            // Before the first state arrives the observer's car has nothing to follow, and the gap
            // to the server's car would say nothing.
            if (match.statesReceived > 0) {
                worstGap = std::max(worstGap, Vector3::Distance(shown.Rb().position, match.serverCar.Rb().position));
            }
        });
    }
    EXPECT_LT(Vector3::Distance(seen.Rb().position, match.serverCar.Rb().position), 0.1f);
    EXPECT_LT(Vector3::Distance(shown.Rb().position, match.serverCar.Rb().position), 0.2f);
    EXPECT_LT(worstGap, 5.0f) << "at 30 m/s the follower trails by about the delay";
    EXPECT_FALSE(seen.GhostMode());
}

}  // namespace
}  // namespace torvane
