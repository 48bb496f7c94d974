/*
 * Drives single cars through the physics step and checks what each stage does to the input, the
 * parameters and the body. Most tests call ApplyInput directly, which advances the car by one 0.02
 * s step without a scene step around it. Others run many steps through Step, SetInput and
 * UpdatePhysicsClient, where a trail or a collision has to build up first. The last two place cars
 * on a built track to check the wall response and the surface factors.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "config/database/ConfigDatabase.h"
#include "platform/engine/core/Entity.h"
#include "simulation/physics/CarInfo.h"
#include "simulation/physics/CarLogicCache.h"
#include "simulation/physics/RigidBody.h"
#include "support/MathPrinters.h"
#include "support/RaceCarRig.h"

namespace torvane {
namespace {

using testing::CarKind;
using testing::RaceCarEnd;

class CarStepPipelineTest : public testing::RaceCarTest {
protected:
    RaceCarEnd end;
};

TEST_F(CarStepPipelineTest, ClampsTheInputObjectItself) {
    PlayerCarController& car = end.AddCar(CarKind::Bot);
    UserInput input;
    input.Thrust = 3.0f;
    input.BrakeIntensity = -1.0f;
    input.SteeringAngle = -70.0f;
    // Takes the input by reference and writes the limits back into it: thrust 3 becomes 1, brake
    // -1 becomes 0 and steering -70 becomes -25. A caller that keeps the object therefore keeps
    // the clamped values.
    car.ApplyInput(input);
    EXPECT_EQ(input.Thrust, 1.0f);
    EXPECT_EQ(input.BrakeIntensity, 0.0f);
    EXPECT_EQ(input.SteeringAngle, -25.0f);
}

TEST_F(CarStepPipelineTest, SlipstreamBonusGrowsWithTheFactorAndZeroChangesNothing) {
    struct Case {
        float factor;
        float multiplier;
    };
    // Bonuses of the test configuration: 0.05 at the smallest factor, 0.2 at 1.
    for (const Case c : {Case{0.0f, 1.0f}, Case{0.5f, 1.125f}, Case{1.0f, 1.2f}, Case{4.0f, 1.2f}}) {
        // 50 m up, the wheels touch nothing, so no surface factor mixes into the expected numbers.
        PlayerCarController& car = end.AddCar(CarKind::Bot, {0.0f, 50.0f, 0.0f});
        UserInput input;
        input.SlipStreamingFactor = c.factor;
        car.ApplyInput(input);
        EXPECT_FLOAT_EQ(car.CurrentCarInfo().TopSpeed(), 38.0f * c.multiplier) << c.factor;
        // For factor 0.5 this is 8000 * 1.125 * 1.125 = 10125, while the top speed takes the
        // multiplier once: 42.75.
        EXPECT_FLOAT_EQ(car.CurrentCarInfo().BreakConstant(), 8000.0f * c.multiplier * c.multiplier) << "squared: " << c.factor;
    }
}

TEST_F(CarStepPipelineTest, AppliedInputBringsItsAbilitiesButTheRubberBandIsTheCarsOwn) {
    PlayerCarController& car = end.AddCar(CarKind::Bot, {0.0f, 50.0f, 0.0f});
    CarState fromServer;
    fromServer.RubberBandFactor = 1.5f;
    car.SetExternalVarsFromState(fromServer);
    // Builds the car's current input, which picks up the 1.5 from the state just received.
    car.SetInput(0.0f, 0.0f, 0.0f);

    UserInput replayed;
    // Must be ignored. If the input's own band counted, the top speed would be 38 * 2 * 3 = 228
    // instead of 114.
    replayed.RubberBandFactor = 3.0f;
    replayed.StatsFactor->Set(2.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    car.ApplyInput(replayed);
    EXPECT_FLOAT_EQ(car.CurrentCarInfo().TopSpeed(), 38.0f * 2.0f * 1.5f);
    // The input's set doubles the top speed only, so the drag shows the rubber band alone: 130 *
    // 1.5 = 195.
    EXPECT_FLOAT_EQ(car.CurrentCarInfo().AirDragCoeff(), 130.0f * 1.5f);
}

TEST_F(CarStepPipelineTest, AStepThroughTheGroundEndsAQuarterMetreShortOfIt) {
    // A small box, so that the static solver has nothing to push once the ray has stopped it.
    end.carTemplate.colliderCenter = Vector3::Zero();
    end.carTemplate.colliderSize = {0.1f, 0.1f, 0.1f};
    PlayerCarController& car = end.AddCar(CarKind::Bot, {1.0f, 5.0f, 2.0f});
    // 300 m/s over 0.02 s is 6 m, more than the 5 m of height, so without the ray the box would
    // end below the ground in a single step.
    car.Rb().velocity = {0.0f, -300.0f, 0.0f};
    UserInput input;
    car.ApplyInput(input);
    EXPECT_NEAR(car.Rb().position.y, 0.25f, 1e-4f);
    EXPECT_NEAR(car.Rb().position.x, 1.0f, 1e-4f);
    EXPECT_NEAR(car.Rb().position.z, 2.0f, 1e-4f);
    EXPECT_EQ(car.Body().CenterOfMass(), car.Rb().position) << "the body follows the corrected position";
    // The saved state has to hold the corrected position too, since prediction later compares it
    // with the server's.
    EXPECT_EQ(car.CurrentState()->Position, car.Rb().position);
}

TEST_F(CarStepPipelineTest, AppliesTheCarriedCollisionOffsetsBeforeTheStep) {
    PlayerCarController& car = end.AddCar(CarKind::Bot, {0.0f, 50.0f, 0.0f});
    const Vector3 start = car.Rb().position;
    UserInput input;
    input.PositionOffset = {1.0f, 0.0f, 0.0f};
    input.VelocityOffset = {0.0f, 0.0f, 10.0f};
    car.ApplyInput(input);
    EXPECT_NEAR(car.Rb().position.x, start.x + 1.0f, 1e-4f);
    EXPECT_NEAR(car.Rb().velocity.z, 10.0f, 0.5f);
    // The offset velocity already counts in this step: 10 m/s * 0.02 s moves the car 0.2 m. Added
    // after the step, it would leave z where it was.
    EXPECT_NEAR(car.Rb().position.z, start.z + 10.0f * 0.02f, 0.02f);
}

TEST_F(CarStepPipelineTest, AFastCarLaysATrailTheCarBehindFindsStreaming) {
    PlayerCarController& leader = end.AddCar(CarKind::Bot, {0.0f, 0.0f, 0.0f});
    PlayerCarController& chaser = end.AddCar(CarKind::Bot, {0.0f, 0.0f, -8.0f});
    // 250 steps are 5 s. Both cars get full thrust inside the same Step, so the chaser stays
    // behind the leader and in its trail.
    for (int i = 0; i < 250; ++i)
        Step([&] {
            for (PlayerCarController* car : {&leader, &chaser}) {
                car->SetInput(1.0f, 0.0f, 0.0f);
                car->UpdatePhysicsClient();
            }
        });
    // Without real speed the factor below would say nothing about the trail, so a slow leader ends
    // the test here.
    ASSERT_GT(leader.Speed(), 10.0f);
    EXPECT_GT(chaser.CalculateSlipStreamingFactor(*leader.SlipStreaming()), 0.0f);
    EXPECT_EQ(leader.CalculateSlipStreamingFactor(*chaser.SlipStreaming()), 0.0f) << "nothing streams ahead of its trail";
}

TEST_F(CarStepPipelineTest, AWallHitIsFlaggedUntilTheRaceControllerClearsIt) {
    PhysicsTestScene::AddBox(end.scene, {0.0f, 1.0f, 6.0f}, Vector3::Zero(), {20.0f, 2.0f, 1.0f}, "Wall", end.layers.GetTrackLayer());
    PlayerCarController& car = end.AddCar(CarKind::Bot);
    bool hit = false;
    // Gives the car at most 3 s to reach the wall and stops at the first flagged step.
    for (int i = 0; i < 150 && !hit; ++i) {
        Step([&] {
            car.SetInput(1.0f, 0.0f, 0.0f);
            car.UpdatePhysicsClient();
        });
        hit = car.CollisionFlagCache();
    }
    ASSERT_TRUE(hit);
    car.SetCollisionFlagCache(false);
    // Moves the car away from the wall before the next step, which would otherwise hit it and set
    // the flag again.
    car.Reset(Vector3(0.0f, 0.0f, -20.0f), Quaternion::Identity());
    Step([&] { car.UpdatePhysicsClient(); });
    EXPECT_FALSE(car.CollisionFlagCache());
}

TEST_F(CarStepPipelineTest, AWallHitFacingAwayFromTheTrackTurnsTheCarBackToIt) {
    RaceCarEnd onTrack("9f071e31-799b-5336-aa79-b7cd55f01fba");
    const TrackSection& section = onTrack.built->sections[onTrack.built->sections.size() / 4];
    // Distance from the centre line to the wall: half the road plus the kerb.
    const float wall = section.halfWidth + onTrack.built->definition.road.kerbWidth;
    // The car's side 0.2 m into the wall on its left of the track.
    const Vector3 place = section.Across(wall - 0.8f);
    struct Case {
        const char* name;
        Vector3 facing;
        bool assisted;
    };
    const Case cases[] = {
        {"facing back along the track", -section.forward, true},
        {"facing along the track", section.forward, false},
    };
    for (const Case& c : cases) {
        PlayerCarController& car = onTrack.AddCar(CarKind::Bot, place, Quaternion::LookRotation(c.facing, Vector3::Up()));
        // Taken before the step, because ApplyInput moves the car and with it the point ahead.
        const Vector3 toPointAhead = (car.CenterTrack()->GetPointAhead(2.0f).Point - place).Normalized();
        // No thrust or steering, so the sideways and turning speed measured below comes from the
        // wall response.
        UserInput idle;
        car.ApplyInput(idle);
        // Both rows must touch the wall; otherwise the second would pass simply because nothing
        // happened.
        ASSERT_TRUE(car.LogicCache().StaticCollisionResolution().HitWall) << c.name;
        const float towardPoint = Vector3::Dot(car.Rb().velocity, toPointAhead);
        if (c.assisted) {
            EXPECT_GT(towardPoint, 4.0f) << c.name << ": pushed toward the point ahead";
            EXPECT_GT(std::fabs(car.Rb().angularVelocity.y), 1.0f) << c.name << ": turned along the line";
        } else {
            EXPECT_LT(towardPoint, 2.0f) << c.name << ": the response as solved";
        }
        // The next row starts at the same place, and a car left standing there would collide with
        // it.
        platform::engine::Object::DestroyImmediate(car.entity());
    }
}

TEST_F(CarStepPipelineTest, AShippedCarOnAShippedTracksKerbTakesItsOwnKerbFactors) {
    const auto database = ConfigDatabase::LoadFromResources("ConfigDatabase.json");
    ASSERT_NE(database, nullptr);
    RaceCarEnd onTrack("9f071e31-799b-5336-aa79-b7cd55f01fba");
    const TrackSection& section = onTrack.built->sections[50];
    const auto& trackSurfaces = onTrack.built->surfaces;
    // Both rear wheels (0.9 m either side) on the kerb, the car's side clear of the wall.
    const float kerbMiddle = section.halfWidth + onTrack.built->definition.road.kerbWidth * 0.5f;
    struct Place {
        const char* name;
        Vector3 groundPosition;
        int surface;
    };
    // A negative distance in Across leads to the other side of the centre line, so both kerbs are
    // covered.
    const Place places[] = {{"tarmac", section.centre, BuiltTrack::kTarmacSurface},
                            {"kerb", section.Across(kerbMiddle), BuiltTrack::kKerbSurface},
                            {"other kerb", section.Across(-kerbMiddle), BuiltTrack::kKerbSurface}};
    for (const auto& [id, shipped] : database->Cars()) {
        for (const Place& place : places) {
            const std::string label = shipped->TitleKey() + " on the " + place.name;
            const PhysicsModifierData& surface = *trackSurfaces[static_cast<std::size_t>(place.surface)];
            // Points into the shipped car's own list, which the database keeps alive through the
            // loop.
            const CarData::SurfaceMultiplier* own = nullptr;
            for (const auto& multiplier : shipped->SurfaceMultipliers()) {
                if (multiplier.SurfaceId() == surface.Id()) own = &multiplier;
            }
            ASSERT_NE(own, nullptr) << label;
            if (place.surface == BuiltTrack::kKerbSurface) {
                // If the car's set equalled the one of the track surface, the result could not
                // tell which of them had been applied.
                ASSERT_NE(own->GripStatsFactor(), surface.GripStatsFactor()) << label << ": the car's own set must differ to be seen";
            }
            CarDeck deck = testing::TestDeck();
            // Only the car is swapped. DeckParams stay those of the test deck, which is why the
            // expected values start from them below.
            deck.Car = shipped;
            PlayerCarController& car =
                onTrack.AddCar(CarKind::Bot, place.groundPosition, Quaternion::LookRotation(section.forward, Vector3::Up()), deck);
            // The surface is known only once the wheels rest on it, so the car has to come down
            // before its parameters are read.
            Settle(car);
            ASSERT_TRUE(car.IsGrounded()) << label;
            ASSERT_EQ(car.CurrentSurfaceId(), place.surface) << label;
            // Standing still: no over-speed rule, only the car's own two sets on its base values.
            CarInfo expected(deck.DeckParams);
            expected.Apply(own->SlowdownStatsFactor());
            expected.Apply(own->GripStatsFactor());
            EXPECT_FLOAT_EQ(car.CurrentCarInfo().TopSpeed(), expected.TopSpeed()) << label;
            EXPECT_FLOAT_EQ(car.CurrentCarInfo().DynamicFriction(), expected.DynamicFriction()) << label;
            EXPECT_FLOAT_EQ(car.CurrentCarInfo().StaticFrictionThreshold(), expected.StaticFrictionThreshold()) << label;
            // The next car may take the same place, so this one must be gone first.
            platform::engine::Object::DestroyImmediate(car.entity());
        }
    }
}

}  // namespace
}  // namespace torvane
