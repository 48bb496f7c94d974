/*
 * Checks how focus, pause and quit reach components by comparing the strings that recorders append
 * to a shared list with an exact sequence. The list is cleared after setup, so the Awake and
 * OnEnable calls made while adding components stay out of the comparison. A frame of 0.02 s holds
 * one fixed step, which makes the sequence of a frame predictable.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/Application.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/Time.h"
#include "support/FreshWorld.h"
#include "support/LifecycleRecorder.h"

namespace torvane::platform::engine {
namespace {

using Calls = std::vector<std::string>;
using testing::LifecycleRecorder;

class ApplicationTest : public torvane::testing::FreshWorld {
protected:
    Calls calls;
};

TEST_F(ApplicationTest, DeliversFocusAndPauseChangesToEnabledComponents) {
    Entity::Create()->AddComponent<LifecycleRecorder>(calls, "A");
    Entity::Create()->AddComponent<LifecycleRecorder>(calls, "Off")->SetEnabled(false);
    calls.clear();

    Application::SetFocus(false);
    // Setting the state that already holds is no change, so the two SetFocus(false) calls yield
    // one entry.
    Application::SetFocus(false);
    Application::SetPaused(true);
    Application::SetPaused(false);
    Application::SetFocus(true);
    EXPECT_EQ(calls, (Calls{"A.Focus(false)", "A.Pause(true)", "A.Pause(false)", "A.Focus(true)"}));
    EXPECT_TRUE(Application::isFocused());
    EXPECT_FALSE(Application::isPaused());
}

TEST_F(ApplicationTest, QuitAtTheEndOfTheFrameDestroysEverythingAndStopsTheLoop) {
    struct Quitter : ScriptBehaviour {
        void Update() override { Application::Quit(); }
    };
    Entity::Create()->AddComponent<LifecycleRecorder>(calls, "A");
    Entity::Create()->AddComponent<Quitter>();
    calls.clear();

    // Quit takes effect at the end of the frame: A still gets its LateUpdate before the teardown
    // calls.
    MainLoop::RunFrame(0.02);
    EXPECT_EQ(calls, (Calls{"A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate", "A.Quit", "A.OnDisable", "A.OnDestroy"}));
    EXPECT_FALSE(Application::isPlaying());
    // A frame run after quitting does nothing, so the frame count stays at 1.
    MainLoop::RunFrame(0.02);
    EXPECT_EQ(Time::frameCount(), 1);
    EXPECT_EQ(Object::FindFirstOfType<LifecycleRecorder>(true), nullptr);
}

}  // namespace
}  // namespace torvane::platform::engine
