/*
 * Checks how auto-loading singletons come into being from JSON templates in a data folder.
 * Instance() finds the template by the type's FullTypeName, copies it and returns the component,
 * while CreateAsync() does the same from a routine on a later frame. The fixture gives each test a
 * fresh world and its own folder holding only the AudioModule template.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>

#include "foundation/singletons/AutoLoadManager.h"
#include "foundation/singletons/AutoLoadSingleton.h"
#include "platform/engine/core/ComponentRegistry.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/SceneManager.h"
#include "platform/engine/services/Resources.h"
#include "support/FreshWorld.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace torvane {
namespace {

using platform::engine::ComponentRegistry;
using platform::engine::Entity;
using platform::engine::Object;
using platform::engine::Resources;

struct AudioModule : AutoLoadManager<AudioModule> {
    static constexpr std::string_view FullTypeName = "Oxbel.Modules.AudioModule";
    // Differs from the template's 0.5, so a test can tell that the field was read.
    float volume = 0.0f;
};
struct BankModule : AutoLoadSingleton<BankModule> {
    static constexpr std::string_view FullTypeName = "Oxbel.Modules.BankModule";
};
struct AbsentModule : AutoLoadSingleton<AbsentModule> {
    static constexpr std::string_view FullTypeName = "Oxbel.Modules.AbsentModule";
};
// Exists only to run the CreateAsync routines.
struct Host : platform::engine::ScriptBehaviour {};

class AutoLoadSingletonTest : public testing::FreshWorld {
protected:
    // Runs once for the whole suite, so registration isn't repeated for each test. The reader uses
    // at(), which throws if a template has no "volume".
    static void SetUpTestSuite() {
        ComponentRegistry::Register<AudioModule>(
            "AudioModule", [](AudioModule& module, const nlohmann::json& fields, const platform::engine::TemplateContext&) {
                module.volume = fields.at("volume").get<float>();
            });
        ComponentRegistry::Register<BankModule>("BankModule");
    }
    void SetUp() override {
        FreshWorld::SetUp();
        // The data folder is shared static state, so it is set after the base set-up and cleared
        // in TearDown before the temporary folder goes away.
        Resources::SetDataFolder(_data.Path());
        Write("Oxbel.Modules.AudioModule", R"({"name": "Audio", "components": [{"type": "AudioModule", "fields": {"volume": 0.5}}]})");
    }
    void TearDown() override {
        Resources::SetDataFolder({});
        FreshWorld::TearDown();
    }

    // The temporary stream closes at the end of the statement, so the template is complete before
    // anything loads it.
    void Write(const std::string& name, const std::string& text) { std::ofstream(_data.Path() / (name + ".json")) << text; }

    testing::TempFolder _data;
};

TEST_F(AutoLoadSingletonTest, ManagerIsACopyOfItsTemplateNamedAfterItsType) {
    auto* audio = AudioModule::Instance();
    ASSERT_NE(audio, nullptr);
    EXPECT_FLOAT_EQ(audio->volume, 0.5f);
    // The copy takes the type's full name, not "Audio" from the template.
    EXPECT_EQ(audio->entity()->name(), "Oxbel.Modules.AudioModule");
    EXPECT_EQ(audio->entity()->scene().name(), platform::engine::SceneManager::kKeepAcrossLoadsName);
    EXPECT_EQ(AudioModule::Instance(), audio);
    EXPECT_EQ(Object::FindAllOfType<AudioModule>().size(), 1u);
}

TEST_F(AutoLoadSingletonTest, MissingTemplateOrOneWithoutTheTypeMakesNothing) {
    EXPECT_EQ(AbsentModule::Instance(), nullptr);
    // This template loads but holds no BankModule. The result is null, and the AudioModule it does
    // hold must not stay in the world.
    Write("Oxbel.Modules.BankModule", R"({"name": "Bank", "components": [{"type": "AudioModule", "fields": {"volume": 1}}]})");
    EXPECT_EQ(BankModule::Instance(), nullptr);
    EXPECT_TRUE(Object::FindAllOfType<AudioModule>().empty());
}

TEST_F(AutoLoadSingletonTest, CreateAsyncLoadsOnALaterFrameAndFailsOnANonTemplate) {
    auto* host = Entity::Create("Host")->AddComponent<Host>();
    host->StartRoutine(AudioModule::CreateAsync());
    // IsValid() only looks, whereas Instance() would create the manager at once and defeat the
    // check.
    EXPECT_FALSE(AudioModule::IsValid());
    platform::engine::MainLoop::RunFrame(0.02);
    ASSERT_TRUE(AudioModule::IsValid());
    EXPECT_EQ(AudioModule::Instance()->entity()->name(), "Oxbel.Modules.AudioModule");

    // Capture has to begin before the routine runs, or the message is missed.
    testing::LogCapture log;
    // A JSON array is not a template, so the routine ends within one frame, logs the cast error
    // and creates nothing.
    Write("Oxbel.Modules.BankModule", "[1, 2]");
    auto routine = host->StartRoutine(BankModule::CreateAsync());
    platform::engine::MainLoop::RunFrame(0.02);
    EXPECT_FALSE(routine.IsRunning());
    EXPECT_TRUE(log.Contains("Specified cast is not valid"));
    EXPECT_FALSE(BankModule::IsValid());
}

}  // namespace
}  // namespace torvane
