/*
 * Checks that one World::Reset, after a frame has been played, shuts down components and routines,
 * forgets registered scenes and returns the clocks to their starting values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/Application.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/SceneManager.h"
#include "platform/engine/core/Time.h"
#include "support/FreshWorld.h"
#include "support/LifecycleRecorder.h"

namespace torvane::platform::engine {
namespace {

using Calls = std::vector<std::string>;
using testing::LifecycleRecorder;

class WorldTest : public torvane::testing::FreshWorld {
protected:
    Calls calls;
};

// Lives as a local inside a coroutine, so its destructor shows when the coroutine's frame is
// destroyed. The flag it points to must outlive it.
struct Sentinel {
    bool* destroyed;
    ~Sentinel() { *destroyed = true; }
};

Routine Holds(bool* destroyed) {
    Sentinel sentinel{destroyed};
    // Far longer than the single 0.1 s frame of the test, so the routine can't finish by itself
    // and must be destroyed while suspended.
    co_await WaitForSeconds(100.0f);
}

TEST_F(WorldTest, ResetDestroysEverythingAndStartsTheClocksAgain) {
    auto* recorder = Entity::Create()->AddComponent<LifecycleRecorder>(calls, "A");
    bool routineDestroyed = false;
    recorder->StartRoutine(Holds(&routineDestroyed));
    SceneManager::Register("Track", [](Scene) {});
    // Moves the state away from its defaults, since the checks after the reset would otherwise
    // pass even if it did nothing.
    Time::SetTimeScale(0.5f);
    MainLoop::RunFrame(0.1);
    // Drops the calls of the played frame, so that only those caused by the reset remain.
    calls.clear();

    World::Reset();
    EXPECT_EQ(calls, (Calls{"A.OnDisable", "A.OnDestroy"}));
    EXPECT_TRUE(routineDestroyed);
    EXPECT_FALSE(SceneManager::IsRegistered("Track"));
    EXPECT_TRUE(Application::isPlaying());
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(Time::time(), 0.0f);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Untitled");
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(Object::FindFirstOfType<LifecycleRecorder>(true), nullptr);
}

}  // namespace
}  // namespace torvane::platform::engine
