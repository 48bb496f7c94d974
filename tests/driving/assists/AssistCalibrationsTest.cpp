/*
 * Checks how a saved or default assist level becomes a valid index, and how that index becomes a
 * calibration. The fixture feeds the JSON below into the config; its entries cover a filled level
 * list, an empty one and a default beyond the end of the list. Tests store a preference and ask
 * SavedLevel, or fetch a calibration by level directly. Values that the JSON leaves out must keep
 * their built-in defaults.
 */
#include "driving/assists/AssistCalibrations.h"

#include <gtest/gtest.h>

#include "config/driving/AssistConfigJson.h"
#include "platform/engine/services/PreferenceStore.h"
#include "support/FoundationSandbox.h"
#include "support/LogCapture.h"

namespace torvane {
namespace {

using platform::engine::PreferenceStore;

constexpr const char* Tuning = R"({
    "track": {"name": "track", "defaultLevel": 1, "levels": [{}, {"calibration": {"assistPow": 2}}, {}]},
    "steering": {"name": "steering", "levels": []},
    "brake": {"name": "brake", "defaultLevel": 1, "levels": [{}, {"calibration": {"autoBrakeIntensity": 0.5}}]},
    "hudBrake": {"name": "hudBrake", "defaultLevel": 4, "levels": [{}, {}]}})";

class AssistCalibrationsTest : public ::testing::Test {
protected:
    // This body runs after _calibrations has been built on _config, so the calibrations have to
    // read the config when asked and not when constructed.
    AssistCalibrationsTest() { _config.ReceiveData(std::make_shared<AssistConfigData>(ReadJsonText<AssistConfigData>(Tuning))); }

    testing::FoundationSandbox _sandbox;
    AssistConfig _config;
    AssistPreferences _preferences;
    // Built from the two members above, so it must stay declared after them.
    AssistCalibrations _calibrations{_config, _preferences};
};

TEST_F(AssistCalibrationsTest, SavedLevelFallsBackToTheDefaultAndRejectsLevelsOutsideTheList) {
    EXPECT_EQ(_calibrations.SavedLevel(Assist::Track), 1);
    // The list has three levels, so 2 is the highest accepted. A saved level outside it gives 0,
    // not the default of 1.
    for (const auto& [saved, level] : {std::pair{5, 0}, std::pair{-1, 0}, std::pair{2, 2}, std::pair{0, 0}}) {
        PreferenceStore::SetInt("assist_track", saved);
        EXPECT_EQ(_calibrations.SavedLevel(Assist::Track), level) << saved;
    }
    // Nothing is saved for this assist, so its default of 4 is taken, which lies outside its two
    // levels and gives 0.
    EXPECT_EQ(_calibrations.SavedLevel(Assist::HudBrake), 0);
}

TEST_F(AssistCalibrationsTest, EntryWithoutLevelsReadsLevelZeroWhateverIsSaved) {
    PreferenceStore::SetInt("assist_steering", 1);
    EXPECT_EQ(_preferences.GetCachedAssistLevel(_config[Assist::Steering]), 0);
    EXPECT_EQ(_calibrations.SavedLevel(Assist::Steering), 0);
    EXPECT_EQ(_calibrations.SavedLevel(Assist::GuideArrow), 0);
}

TEST_F(AssistCalibrationsTest, EmptyLevelListFallsBackToTheDefaultCalibration) {
    testing::LogCapture log;
    const auto steering = _calibrations.Steering(0);
    ASSERT_NE(steering._straight, nullptr);
    ASSERT_NE(steering._curve, nullptr);
    EXPECT_EQ(steering._straight->_frictionPercent, 1.05f);
    EXPECT_EQ(steering._curve->_curvePercentageRan, 0.25f);
    // The call logs one warning in all, not one for each of the two parts.
    EXPECT_EQ(log.Warnings().size(), 1u);
}

TEST_F(AssistCalibrationsTest, ConfiguredLevelsGiveTheirCalibration) {
    EXPECT_EQ(_calibrations.Track(1)._assistPow, 2.0f);
    // The JSON level sets only assistPow, so this value has to come from the defaults.
    EXPECT_EQ(_calibrations.Track(1)._assistDirMax, 0.6f);
    EXPECT_EQ(_calibrations.Brake(1)._autoBrakeIntensity, 0.5f);
    EXPECT_EQ(_calibrations.Brake(0)._autoBrakeIntensity, 1.0f);
}

TEST(AssistCalibrations, MissingEntryIsOffWithDefaults) {
    AssistConfig config;
    config.ReceiveData(std::make_shared<AssistConfigData>());
    AssistPreferences preferences;
    AssistCalibrations calibrations(config, preferences);
    testing::LogCapture log;
    EXPECT_EQ(calibrations.SavedLevel(Assist::Brake), 0);
    EXPECT_EQ(calibrations.Brake(0)._idealSpeedMultiplier, 1.0f);
    EXPECT_EQ(calibrations.Track(0)._assistCurveLength, 12.0f);
}

}  // namespace
}  // namespace torvane
