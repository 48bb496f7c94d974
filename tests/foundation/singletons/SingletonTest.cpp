/*
 * Exercises components that are reached through a static Instance(): some are only found, others
 * are made on first read, and managers are also moved to the scene that survives loads. A second
 * manager is reported in the log and the first stays in charge. Frames are run by hand, since the
 * tests look at scene loads and ordinary destruction only after a frame has passed.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "foundation/singletons/AutoCreateManager.h"
#include "foundation/singletons/AutoCreateSingleton.h"
#include "foundation/singletons/Manager.h"
#include "foundation/singletons/Singleton.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/SceneManager.h"
#include "support/FreshWorld.h"
#include "support/LogCapture.h"

namespace torvane {
namespace {

using platform::engine::Application;
using platform::engine::Entity;
using platform::engine::MainLoop;
using platform::engine::Object;
using platform::engine::SceneManager;

struct Radar : Singleton<Radar> {};
struct Garage : Manager<Garage> {};
struct ClockModule : AutoCreateManager<ClockModule> {
    static constexpr std::string_view FullTypeName = "Oxbel.Modules.ClockModule";
};
struct RegionModule : AutoCreateSingleton<RegionModule> {
    static constexpr std::string_view FullTypeName = "Oxbel.Modules.RegionModule";
};
// Quitting is remembered for the whole run, so only this type ever sees a quit.
struct ShutdownModule : AutoCreateManager<ShutdownModule> {};

class SingletonTest : public testing::FreshWorld {
protected:
    // The load is only requested by LoadScene; the frame that follows lets it take effect before
    // the caller checks what survived.
    void LoadOtherScene() {
        SceneManager::Register("Other", [](platform::engine::Scene) {});
        SceneManager::LoadScene("Other");
        MainLoop::RunFrame(0.02);
    }
};

TEST_F(SingletonTest, FindsTheFirstActiveInstanceOnReadOnly) {
    EXPECT_EQ(Radar::Instance(), nullptr);
    auto* hidden = Entity::Create("Hidden");
    hidden->AddComponent<Radar>();
    hidden->SetActive(false);
    auto* shown = Entity::Create("Shown")->AddComponent<Radar>();
    // An active Radar exists, yet IsValid() is false: it reports what an earlier read found and
    // does not search. The read below does the search and passes over the older Radar because its
    // entity is inactive.
    EXPECT_FALSE(Radar::IsValid());

    EXPECT_EQ(Radar::Instance(), shown);
    EXPECT_TRUE(Radar::IsValid());
    // Once the found object is destroyed the remembered instance must stop counting as valid, and
    // the inactive Radar still may not take its place.
    Object::Destroy(shown->entity());
    MainLoop::RunFrame(0.02);
    EXPECT_FALSE(Radar::IsValid());
    EXPECT_EQ(Radar::Instance(), nullptr);
}

TEST_F(SingletonTest, AutoCreatedManagerIsMadeOnFirstReadNamedAfterItsTypeAndKept) {
    auto* first = ClockModule::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->entity()->name(), "Oxbel.Modules.ClockModule");
    EXPECT_EQ(ClockModule::Instance(), first);
    EXPECT_EQ(Object::FindAllOfType<ClockModule>().size(), 1u);

    LoadOtherScene();
    EXPECT_EQ(ClockModule::Instance(), first);
    EXPECT_EQ(first->entity()->scene().name(), SceneManager::kKeepAcrossLoadsName);
}

TEST_F(SingletonTest, PlainAutoCreatedSingletonIsRemadeAfterASceneChange) {
    auto* first = RegionModule::Instance();
    ASSERT_NE(first, nullptr);
    // The id is copied now because the object does not survive the load. Comparing ids is also
    // more reliable than comparing pointers, as a new object could reuse the old address.
    const int firstId = first->instanceId();
    LoadOtherScene();
    EXPECT_FALSE(RegionModule::IsValid());
    auto* second = RegionModule::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->instanceId(), firstId);
}

TEST_F(SingletonTest, ResetDestroysTheInstanceAtOnce) {
    RegionModule::Instance();
    // No frame runs between Reset and the checks, so the object must already be gone when Reset
    // returns.
    RegionModule::Reset();
    EXPECT_FALSE(RegionModule::IsValid());
    EXPECT_TRUE(Object::FindAllOfType<RegionModule>().empty());
}

TEST_F(SingletonTest, SecondManagerFailsAsDuplicatedAndTheFirstStays) {
    testing::LogCapture log;
    auto* first = Entity::Create("First")->AddComponent<Garage>();
    ASSERT_EQ(Garage::Instance(), first);
    EXPECT_FALSE(log.Contains("Duplicated manager"));

    // The duplicate is reported but not moved to the kept scene, and Instance() goes on answering
    // the first one.
    auto* second = Entity::Create("Second")->AddComponent<Garage>();
    EXPECT_TRUE(log.Contains("Duplicated manager"));
    EXPECT_EQ(Garage::Instance(), first);
    EXPECT_EQ(first->entity()->scene().name(), SceneManager::kKeepAcrossLoadsName);
    EXPECT_NE(second->entity()->scene().name(), SceneManager::kKeepAcrossLoadsName);

    log.Clear();
    // Making the manager on demand must not be taken for a duplicate of itself; only the component
    // added by hand afterwards is one.
    ClockModule::Instance();
    EXPECT_FALSE(log.Contains("Duplicated manager"));
    Entity::Create("Another clock")->AddComponent<ClockModule>();
    EXPECT_TRUE(log.Contains("Duplicated manager"));
}

TEST_F(SingletonTest, NothingIsMadeOnceTheApplicationBeganToQuit) {
    ASSERT_NE(ShutdownModule::Instance(), nullptr);
    // Quitting also removes the instance made before it, without a frame in between, and a later
    // read gives null instead of making a new one.
    Application::Quit();
    EXPECT_FALSE(ShutdownModule::IsValid());
    EXPECT_EQ(ShutdownModule::Instance(), nullptr);
    EXPECT_TRUE(Object::FindAllOfType<ShutdownModule>().empty());
}

}  // namespace
}  // namespace torvane
