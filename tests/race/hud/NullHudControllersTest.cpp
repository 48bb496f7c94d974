/*
 * Calls the HUD controllers that do nothing, in the way a race would, and checks that they stay
 * silent: no event or callback fires and the input reads as untouched.
 */
#include <gtest/gtest.h>

#include "config/driving/AbilityData.h"
#include "race/hud/NullHudCommonController.h"
#include "race/hud/NullHudInputController.h"
#include "race/hud/NullHudTutorialController.h"
#include "race/hud/NullHudVersusController.h"

namespace torvane {
namespace {

TEST(NullHudControllersTest, CallsInAnyOrderRaiseNothing) {
    NullHudCommonController common;
    NullHudVersusController versus;
    NullHudInputController input;
    NullHudTutorialController tutorial;
    // One counter serves the five subscriptions and the pop-up callback, so a single check at the
    // end covers them all.
    int raised = 0;
    tutorial.EventSetGameSpeed().Subscribe([&](float) { ++raised; });
    input.OnAbilitySent().Subscribe([&](int) { ++raised; });
    common.OnControlsPopUpClicked().Subscribe([&] { ++raised; });
    versus.OnEmojiSent().Subscribe([&](int) { ++raised; });
    versus.OnAbilitySent().Subscribe([&](int) { ++raised; });
    const AbilityData ability;
    // Later passes call Show and StartCountDown after the finished panel, so the order of a real
    // race is not assumed.
    for (int i = 0; i < 3; ++i) {
        common.Show();
        common.SetLaps(i, 3, true);
        common.StartCountDown(7.0f, true);
        common.ShowFinishedPanel();
        versus.ShowFirstPlayerFinished();
        versus.PlayerJoined(11, "A", 0, UniqueId::Empty, nullptr, true);
        versus.AffectedByEMP(true, ability);
        // Null has to be accepted here, as in PlayerJoined above.
        versus.SetupAbilities(nullptr);
        input.CallBrakeAttention(0.5f);
        input.SetBrakeButtonsState(true);
        input.ShowControlTipsConditioned(true, -1.0f, true, false);
        input.SetNitroVisualState(true);
        tutorial.ShowCurveTip(i);
        tutorial.ShowNitroTip();
        // The callback must be dropped, not answered with a default choice, or the counter would
        // rise.
        tutorial.ShowControllerPopUp([&](ControlType, ControlType) { ++raised; });
        tutorial.ShowRaceCoach();
    }
    EXPECT_EQ(raised, 0);
    // A handler reading these controls gets neither steering nor thrust.
    EXPECT_EQ(input.Direction(), Vector2::Zero());
    EXPECT_FALSE(input.IsDragging());
    EXPECT_FALSE(input.UsingNitro());
    // No tip is ever up, so nothing waits for the welcome tip.
    EXPECT_TRUE(tutorial.WelcomeTipEnded());
}

}  // namespace
}  // namespace torvane
