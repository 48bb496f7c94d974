/*
 * These tests cover how the app's preferences are applied, read back and written to disk. Each
 * test gets its own preference file, and SavedFile reads that file directly, which tells a value
 * that is only in the store's memory from one that has been saved. New TorvaneAppPreferences
 * objects over the same store stand for later starts of the app. The last test is separate and
 * checks the address that the store presenter opens.
 */
#include "app/TorvaneAppPreferences.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/ShellFixture.h"
#include "app/StorePresenterFactory.h"
#include "config/driving/AssistConfig.h"
#include "config/driving/AssistConfigJson.h"
#include "config/json/JsonMapping.h"

namespace torvane::app {
namespace {

using platform::engine::Application;
using platform::engine::PreferenceStore;

class Preferences : public testing::ShellWorld {
protected:
    // A file that does not exist reads as empty text, so a search for a key in it finds nothing.
    std::string SavedFile() const {
        std::ifstream in(home.Path() / "PlayerPrefs.json");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(Preferences, ANewDeviceRunsAtHighQualityWithFullVolumes) {
    // Construction alone applies the quality to the frame rate and saves it; no setter is called
    // in this test.
    TorvaneAppPreferences preferences;
    EXPECT_EQ(preferences.GetQuality(), TorvaneAppPreferences::Quality::High);
    EXPECT_EQ(Application::targetFrameRate(), 60);
    EXPECT_EQ(preferences.GetMusicVolume(), 100);
    EXPECT_EQ(preferences.GetSfxVolume(), 100);
    // The control stays None until SetupSelectedControl is called with a default.
    EXPECT_EQ(preferences.SelectedControl(), ControlType::None);
    EXPECT_NE(SavedFile().find("torvane.settings_quality"), std::string::npos) << "the quality is written back at once";
}

TEST_F(Preferences, LowHalvesTheFrameRateAndMidStoresOneAndLeavesIt) {
    TorvaneAppPreferences preferences;
    preferences.SetQuality(TorvaneAppPreferences::Quality::Low);
    EXPECT_EQ(Application::targetFrameRate(), 30);
    preferences.SetQuality(TorvaneAppPreferences::Quality::Mid);
    // The 30 is left over from Low. Mid sets no frame rate, so the result depends on the quality
    // chosen before it.
    EXPECT_EQ(Application::targetFrameRate(), 30);
    EXPECT_EQ(PreferenceStore::GetInt(TorvaneAppPreferences::QualityKey), 1);
    preferences.SetMusicVolume(1);
    // The file is opened again so that the volume read next has to come from disk and not from the
    // store's memory.
    PreferenceStore::UseFile(home.Path() / "PlayerPrefs.json");
    EXPECT_EQ(TorvaneAppPreferences().GetMusicVolume(), 1) << "a setter writes the store to disk";
}

TEST_F(Preferences, TheSavedControlIsReadByNameOrNumberAndNeverAsAnUndefinedScheme) {
    struct Case {
        const char* saved;
        ControlType expected;
    };
    // Names match in any case, and a number is accepted when it stands for a defined scheme, as 4
    // does. 42 and -1 are numbers without a scheme; an unknown name, an empty string and a number
    // with a trailing space are no match either, and all of these give the default.
    const std::vector<Case> cases = {
        {"Keyboard", ControlType::Keyboard}, {"kEyBoArD", ControlType::Keyboard}, {"4", ControlType::LeftRightSameSide},
        {"42", ControlType::Accelerometer},  {"-1", ControlType::Accelerometer},  {"Joystick", ControlType::Accelerometer},
        {"", ControlType::Accelerometer},    {"3 ", ControlType::Accelerometer},
    };
    for (const Case& c : cases) {
        PreferenceStore::SetString(TorvaneAppPreferences::SelectedControlKey, c.saved);
        TorvaneAppPreferences preferences;
        // The default is a scheme that no valid row expects, so a fallback cannot be mistaken for
        // a successful read.
        preferences.SetupSelectedControl(ControlType::Accelerometer);
        EXPECT_EQ(preferences.SelectedControl(), c.expected) << "saved \"" << c.saved << "\"";
    }
    // The loop leaves its last value in the store; the key is deleted to test the case of nothing
    // saved.
    PreferenceStore::DeleteKey(TorvaneAppPreferences::SelectedControlKey);
    TorvaneAppPreferences fresh;
    fresh.SetupSelectedControl(ControlType::LeftRightOpposingSide);
    EXPECT_EQ(fresh.SelectedControl(), ControlType::LeftRightOpposingSide) << "nothing saved: the default";
    // The choice is stored by name, although a number would be read as well.
    fresh.CacheSelectedControl(ControlType::Keyboard);
    EXPECT_EQ(PreferenceStore::GetString(TorvaneAppPreferences::SelectedControlKey), "Keyboard");
}

TEST_F(Preferences, AnAssistLevelOutsideItsLevelsReadsZeroAndIsNotFlushedBySetting) {
    // Builds an assist with the given number of levels and default level 1, so that a fallback to
    // 0 differs from a fallback to the default.
    const auto entry = [](int levels) {
        Json levelList = Json::array();
        for (int i = 0; i < levels; ++i) levelList.push_back({{"nameKey", "level"}});
        AssistEntryConfigData data;
        ReadJsonValue(
            Json{{"name", "Track"}, {"nameKey", "assist.track"}, {"featureToggle", true}, {"defaultLevel", 1}, {"levels", levelList}},
            data);
        return data;
    };
    TorvaneAppPreferences preferences;
    const auto three = entry(3);
    EXPECT_EQ(preferences.GetCachedAssistLevel(three), 1) << "nothing saved: the default level";
    // With three levels the valid range is 0 to 2: 2 is kept, while 3, the first value past the
    // end, reads 0 just as 5 and -1 do.
    for (const auto& [saved, read] : {std::pair{5, 0}, std::pair{-1, 0}, std::pair{2, 2}, std::pair{3, 0}}) {
        preferences.SetAssistLevelNoSave(three.AssistId(), saved);
        EXPECT_EQ(preferences.GetCachedAssistLevel(three), read) << "saved " << saved;
    }
    // Neither the saved level nor the default of 1 exists in an empty list, and the result is
    // still 0.
    EXPECT_EQ(preferences.GetCachedAssistLevel(entry(0)), 0) << "an assist without levels";
    EXPECT_EQ(SavedFile().find("assist_Track"), std::string::npos) << "not on disk until the store is saved";
    PreferenceStore::Save();
    EXPECT_NE(SavedFile().find("assist_Track"), std::string::npos);
}

TEST(StorePresenter, OpensTheAppsPageInTheAndroidStore) {
    std::vector<std::string> opened;
    // The callback records the address in place of opening it, so the test needs no store.
    StorePresenterFactory factory([&](const std::string& url) { opened.push_back(url); });
    factory.CreateStorePresenter()->Present();
    EXPECT_EQ(opened, std::vector<std::string>{"market://details?id=com.oxbel.torvane"});
}

}  // namespace
}  // namespace torvane::app
