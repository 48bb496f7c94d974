/*
 * Checks how settings are read from JSON files in a data folder: which file name wins on each
 * runtime platform, and when the result is null. The fixture points Resources at a temporary
 * folder and silences the log; tests write files there, then switch the platform and load through
 * one helper. Platform, data folder and sink are global, so the teardown sets them again for
 * whatever runs next.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "foundation/singletons/ModuleData.h"
#include "platform/engine/Debug.h"
#include "platform/engine/services/Resources.h"
#include "support/TempFolder.h"

namespace torvane {
namespace {

using platform::engine::PlatformInfo;
using platform::engine::Resources;
using platform::engine::RuntimePlatform;

struct ClockSettings : ModuleData {
    static constexpr std::string_view FullTypeName = "Oxbel.Modules.ClockSettings";
    std::string server;
};

void from_json(const nlohmann::json& json, ClockSettings& settings) { json.at("server").get_to(settings.server); }

class ModuleDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        Resources::SetDataFolder(_data.Path());
        _previousSink = platform::engine::Debug::SetSink([](platform::engine::LogType, std::string_view) {});
    }
    void TearDown() override {
        PlatformInfo::SetPlatform(RuntimePlatform::LinuxPlayer);
        Resources::SetDataFolder({});
        platform::engine::Debug::SetSink(_previousSink);
    }

    void Write(const std::string& name, const std::string& server) {
        std::ofstream(_data.Path() / (name + ".json")) << nlohmann::json{{"server", server}}.dump();
    }

    // Folds a null result into the text "null", so one string comparison covers both a loaded
    // server and a failed load.
    std::string LoadedOn(RuntimePlatform platform) {
        PlatformInfo::SetPlatform(platform);
        auto settings = ModuleData::Load<ClockSettings>();
        return settings ? settings->server : "null";
    }

    testing::TempFolder _data;
    platform::engine::LogSink _previousSink;
};

TEST_F(ModuleDataTest, PrefersThePlatformVariantOnPhonesOnly) {
    Write("ClockSettings", "plain");
    Write("ClockSettings_Android", "android");
    const struct {
        RuntimePlatform platform;
        std::string expected;
    } cases[] = {
        {RuntimePlatform::Android, "android"},   {RuntimePlatform::IPhone, "plain"}, {RuntimePlatform::LinuxServer, "plain"},
        {RuntimePlatform::LinuxPlayer, "plain"}, {RuntimePlatform::Editor, "plain"},
    };
    for (const auto& c : cases) EXPECT_EQ(LoadedOn(c.platform), c.expected) << int(c.platform);

    // The iPhone got "plain" while only the Android variant existed; now the same load finds its
    // own variant, so the choice is not remembered between loads.
    Write("ClockSettings_iOS", "ios");
    EXPECT_EQ(LoadedOn(RuntimePlatform::IPhone), "ios");
}

TEST_F(ModuleDataTest, MissingOrForeignSettingsAreNull) {
    EXPECT_EQ(LoadedOn(RuntimePlatform::Android), "null");
    // This file parses, but from_json reads "server" with at(), which throws on a missing key;
    // Load has to answer null instead of letting that escape.
    std::ofstream(_data.Path() / "ClockSettings.json") << R"({"volume": 3})";
    EXPECT_EQ(LoadedOn(RuntimePlatform::LinuxServer), "null");
    EXPECT_EQ(ModuleData().configObject(), nullptr);
}

}  // namespace
}  // namespace torvane
