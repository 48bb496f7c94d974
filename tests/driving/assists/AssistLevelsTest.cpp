/*
 * Follows the path from configuration to a driven car when the entries exist but hold no levels.
 * SavedLevel picks an index, the calibrations turn it into values, and UpdateConfig hands these to
 * three assist components on one car. The car is placed anew before each Apply because the checks
 * need different poses and speeds.
 */
#include <gtest/gtest.h>

#include <memory>

#include "config/driving/AssistConfigJson.h"
#include "driving/assists/AssistCalibrations.h"
#include "driving/assists/BrakeAssist.h"
#include "driving/assists/SteeringAssistComponent.h"
#include "driving/assists/TrackAssist.h"
#include "support/FakeDrivenCar.h"
#include "support/FoundationSandbox.h"
#include "support/LogCapture.h"
#include "support/SyntheticLines.h"

namespace torvane {
namespace {

using testing::FakeDrivenCar;
using testing::SyntheticLines;

// Every assist configured, none with a level to read.
constexpr const char* Tuning = R"({
    "track": {"name": "track", "defaultLevel": 1, "levels": []},
    "steering": {"name": "steering", "defaultLevel": 1, "levels": []},
    "brake": {"name": "brake", "defaultLevel": 1, "levels": []}})";

TEST(AssistLevels, AssistsSetUpFromEntriesWithoutLevelsActWithTheDefaultCalibration) {
    testing::FoundationSandbox sandbox;
    testing::FreshWorldScope world;
    // Has to exist before the calibrations are fetched, since those calls log the warnings counted
    // below.
    testing::LogCapture log;
    AssistConfig config;
    config.ReceiveData(std::make_shared<AssistConfigData>(ReadJsonText<AssistConfigData>(Tuning)));
    AssistPreferences preferences;
    const AssistCalibrations calibrations(config, preferences);

    auto scene = std::make_shared<platform::engine::PhysicsScene>();
    FakeDrivenCar& car = FakeDrivenCar::Create(scene, SyntheticLines::Stadium());
    auto* track = car.entity()->AddComponent<TrackAssist>();
    auto* steering = car.entity()->AddComponent<SteeringAssistComponent>();
    auto* brake = car.entity()->AddComponent<BrakeAssist>();
    track->UpdateConfig(calibrations.Track(calibrations.SavedLevel(Assist::Track)));
    steering->UpdateConfig(true, calibrations.Steering(calibrations.SavedLevel(Assist::Steering)));
    brake->UpdateConfig(calibrations.Brake(calibrations.SavedLevel(Assist::Brake)));
    // One warning for each of the three fetches from an empty list.
    EXPECT_EQ(log.Warnings().size(), 3u);

    // The worked numbers of the default calibrations.
    car.Place({0.0f, 0.0f, 100.0f}, -10.0f, 30.0f);
    // The car points 10 degrees off the straight and the player's input is zero, so the result is
    // the assist's own steering.
    EXPECT_NEAR(track->Apply(0.0f), 1.05f, 1e-4f);
    car.Place({0.0f, 0.0f, 100.0f}, 0.0f, 30.0f);
    EXPECT_NEAR(steering->Apply(car, 20.0f), 5.0865f, 1e-3f);
    car.currentInfo.PhysicsStats().SetTopSpeed(40.0f);
    car.idealSpeed = [](float) { return 20.0f; };
    car.brakingDistance = [](float) { return 1000.0f; };
    car.Place({0.0f, 0.0f, 150.0f}, 0.0f, 18.0f);
    // The curve allows 20 m/s of a top speed of 40. At 18 m/s the car is still below that, so full
    // throttle is cut to 20 / 40 = 0.5.
    EXPECT_FLOAT_EQ(brake->Apply(1.0f, false), 0.5f);
}

}  // namespace
}  // namespace torvane
