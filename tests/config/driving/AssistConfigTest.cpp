/*
 * Parses one small JSON tuning text into an AssistConfig and checks what its lookups give back:
 * which assists can be switched, calibration values for a level with defaults filled in, and
 * default levels after an override. Each test builds its own config through Received, so an
 * override made in one cannot reach another.
 */
#include "config/driving/AssistConfig.h"
#include "config/driving/AssistConfigJson.h"

#include <gtest/gtest.h>

namespace torvane {
namespace {

constexpr const char* Tuning = R"({
    "track": {"name": "track", "featureToggle": false, "defaultLevel": 1,
              "levels": [{"nameKey": "off"}, {"nameKey": "on", "calibration": {"assistPow": 2}}]},
    "steering": {"name": "steering", "featureToggle": false, "levels": [{"calibration": {"curve": {"strength": 0.5}}}]},
    "brake": {"name": "brake", "featureToggle": true, "defaultLevel": 1, "levels": [{}, {}]},
    "hudBrake": {"name": "hudBrake", "featureToggle": true, "levels": [{}]},
    "guideArrow": {"name": "guideArrow", "featureToggle": false, "levels": []}})";

AssistConfig Received() {
    AssistConfig config;
    config.ReceiveData(std::make_shared<AssistConfigData>(ReadJsonText<AssistConfigData>(Tuning)));
    return config;
}

TEST(AssistConfig, ListsTheSwitchableAssistsInSettingsOrder) {
    EXPECT_EQ(Received().FeatureToggledAssists(), (std::vector{Assist::Brake, Assist::HudBrake}));
}

TEST(AssistConfig, CalibrationMapsKeepDefaultsForAbsentKeys) {
    const auto config = Received();
    const auto track = config.GetTrackAssistCalibration(1);
    EXPECT_EQ(track._assistPow, 2.0f);
    EXPECT_EQ(track._assistCurveLength, 12.0f);
    // Level 0 has no calibration object, so this 3 is the default that level 1 replaces with 2.
    EXPECT_EQ(config.GetTrackAssistCalibration(0)._assistPow, 3.0f);
    const auto steering = config.GetSteeringAssistCalibration(0);
    // The level gives just a curve, so the straight part stays null while the curve's absent delay
    // falls back to 2.
    EXPECT_EQ(steering._straight, nullptr);
    ASSERT_NE(steering._curve, nullptr);
    EXPECT_EQ(steering._curve->_strength, 0.5f);
    EXPECT_EQ(steering._curve->_suggestionBeginDelayTime, 2.0f);
    // Brake lists two levels, 0 and 1, so 2 is the first index past the end.
    EXPECT_THROW(config.GetBrakeAssistCalibration(2), std::out_of_range);
}

TEST(AssistConfig, OverrideChangesOnlyThatDefaultLevel) {
    auto config = Received();
    config.OverrideBrake(2);
    EXPECT_EQ(config[Assist::Brake].DefaultLevel(), 2);
    EXPECT_EQ(config[Assist::Track].DefaultLevel(), 1);
    EXPECT_EQ(config[Assist::Brake].AssistId(), "assist_brake");
}

}  // namespace
}  // namespace torvane
