/*
 * Drives a navigator between states that log their calls, first without a fade, then with one over
 * a canvas group. A switch takes the new id at once, waits until the screen is covered, then gives
 * the new state its last state, dismisses the old one and presents the new. The returned task ends
 * there, before the overlay has cleared again. A duration of zero does all of this inside the
 * call. The fade tests advance time by hand in frames of 0.1 s.
 */
#include "views/Navigator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/ui/CanvasGroup.h"
#include "support/FreshWorld.h"
#include "views/FadeTransition.h"
#include "views/NoTransition.h"

namespace torvane::views {
namespace {

using platform::engine::Entity;
using platform::engine::MainLoop;

// A state that writes what happens to it into a shared log.
class LoggedState final : public IGameState {
public:
    // The log is held by reference so that all states of a test write into a single sequence; it
    // must outlive them.
    LoggedState(std::string name, std::vector<std::string>& log) : _name(std::move(name)), _log(log) {}
    void Present(GameStateParam) override {
        _log.push_back("present " + _name);
        _active = true;
    }
    void CreateControllers(GameStateParam) override { _log.push_back("create " + _name); }
    void Dismiss() override {
        _log.push_back("dismiss " + _name);
        _active = false;
    }
    void SetLastState(IGameState&) override { _log.push_back("last " + _name); }
    bool Active() const override { return _active; }

private:
    std::string _name;
    std::vector<std::string>& _log;
    // Set by Present and cleared by Dismiss; a switch dismisses the current state only while this
    // is true.
    bool _active = false;
};

class Navigation : public testing::FreshWorld {
protected:
    // The id is what the navigator looks up; the name only marks the log lines.
    void Register(Navigator& navigator, int id, const char* name) { navigator.RegisterState(id, std::make_shared<LoggedState>(name, log)); }
    std::vector<std::string> log;
};

TEST_F(Navigation, ZeroDurationSwitchesWithinTheCallAndDismissesOnlyAnActiveState) {
    NoTransition none;
    Navigator navigator(none);
    Register(navigator, 0, "home");
    Register(navigator, 1, "tours");
    std::vector<int> changes;
    navigator.OnStateChanged.Subscribe([&](int id) { changes.push_back(id); });

    // Id 0 is already the current one before this call, but home was never presented, so neither
    // "last" nor "dismiss" is logged.
    auto first = navigator.GotoState(0, nullptr, 0.0f, [&] { log.push_back("before"); });
    ASSERT_TRUE(first.IsCompletedSuccessfully());
    EXPECT_EQ(log, (std::vector<std::string>{"before", "present home"})) << "home was not active yet: nothing dismissed";
    log.clear();
    static_cast<void>(navigator.GotoState(1, nullptr, 0.0f, nullptr));
    // Tours is now both the old and the new state, so it gets SetLastState, Dismiss and Present in
    // turn.
    static_cast<void>(navigator.GotoState(1, nullptr, 0.0f, nullptr));
    EXPECT_EQ(log,
              (std::vector<std::string>{"last tours", "dismiss home", "present tours", "last tours", "dismiss tours", "present tours"}))
        << "going to the current state dismisses and presents it again";
    EXPECT_EQ(changes, (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(navigator.CurrentState(), 1);
}

TEST_F(Navigation, FailuresAreTheTasksAndRegistrationIsChecked) {
    NoTransition none;
    Navigator navigator(none);
    Register(navigator, 0, "home");
    // A duplicate id throws straight from the registration, whereas the unknown id below is
    // reported only through the returned task, so a caller who ignores that task sees no error.
    EXPECT_THROW(Register(navigator, 0, "again"), std::logic_error);
    auto missing = navigator.GotoState(7, nullptr, 0.0f, nullptr);
    EXPECT_TRUE(missing.IsFaulted());
    EXPECT_EQ(navigator.CurrentState(), 0) << "an unknown id leaves the current one";
    EXPECT_TRUE(log.empty());

    static_cast<void>(navigator.GetState(0, nullptr));
    EXPECT_EQ(log, (std::vector<std::string>{"create home"})) << "GetState makes controllers, presents nothing";
    EXPECT_EQ(&navigator.State(), &navigator.GetState(0, nullptr));
}

TEST_F(Navigation, DismissAllDismissesEveryStateInRegistrationOrder) {
    NoTransition none;
    Navigator navigator(none);
    // Registered as 3, then 0, so that registration order and the order of ids would give
    // different logs.
    Register(navigator, 3, "store");
    Register(navigator, 0, "home");
    static_cast<void>(navigator.GotoState(3, nullptr, 0.0f, nullptr));
    log.clear();
    // Home was never presented, yet it is dismissed too: unlike a switch, this does not depend on
    // a state being active. It also moves the current id from 3 back to 0.
    EXPECT_TRUE(navigator.DismissAll(0.0f).IsCompletedSuccessfully());
    EXPECT_EQ(log, (std::vector<std::string>{"dismiss store", "dismiss home"}));
    EXPECT_EQ(navigator.CurrentState(), 0);
}

class Fading : public Navigation {
protected:
    void SetUp() override {
        Navigation::SetUp();
        // Overlay and fade sit on separate entities, so a test can deactivate the fade and leave
        // the overlay alone.
        overlay = Entity::Create("Overlay")->AddComponent<platform::ui::CanvasGroup>();
        fade = Entity::Create("Fade")->AddComponent<FadeTransition>();
        fade->SetOverlay(*overlay);
    }
    platform::ui::CanvasGroup* overlay = nullptr;
    FadeTransition* fade = nullptr;
};

TEST_F(Fading, AFadeReachesOpaqueOnceItsFramesAddUpAndTheChangeWaitsForIt) {
    EXPECT_FALSE(overlay->entity()->activeSelf()) << "hidden until a fade shows it";
    Navigator navigator(*fade);
    Register(navigator, 0, "home");
    Register(navigator, 1, "tours");
    // With zero duration the switch is immediate even with a fade at hand, which makes home active
    // before the timed change.
    static_cast<void>(navigator.GotoState(0, nullptr, 0.0f, nullptr));
    log.clear();

    auto change = navigator.GotoState(1, nullptr, 0.25f, nullptr);
    EXPECT_EQ(navigator.CurrentState(), 1) << "the id is set before the fade";
    EXPECT_TRUE(overlay->entity()->activeSelf());
    EXPECT_FLOAT_EQ(overlay->alpha(), 0.0f);
    // Frames of 0.1 s: 0.1, 0.2, then 0.3 >= 0.25 ends the fade at exactly 1.
    MainLoop::RunFrame(0.1);
    // The opacity is elapsed time over duration: 0.1 / 0.25 = 0.4, then 0.2 / 0.25 = 0.8; the
    // third frame would give 1.2 and is held at 1.
    EXPECT_NEAR(overlay->alpha(), 0.4f, 1e-4f);
    MainLoop::RunFrame(0.1);
    EXPECT_NEAR(overlay->alpha(), 0.8f, 1e-4f);
    EXPECT_TRUE(log.empty()) << "nothing changes before the screen is covered";
    MainLoop::RunFrame(0.1);
    EXPECT_FLOAT_EQ(overlay->alpha(), 1.0f);
    // The task ends on the frame that reaches full opacity.
    ASSERT_TRUE(change.IsCompletedSuccessfully());
    EXPECT_EQ(log, (std::vector<std::string>{"last tours", "dismiss home", "present tours"}));
    // Clearing takes the same 0.25 s, so three more frames bring the opacity back to 0.
    for (int i = 0; i < 3; ++i) MainLoop::RunFrame(0.1);
    EXPECT_FLOAT_EQ(overlay->alpha(), 0.0f);
    EXPECT_FALSE(overlay->entity()->activeSelf()) << "the fade-in hides the overlay at its end";
}

TEST_F(Fading, DismissAllLeavesTheOverlayOpaqueAndAStoppedFadeStillEndsItsTask) {
    Navigator navigator(*fade);
    Register(navigator, 0, "home");
    auto dismissed = navigator.DismissAll(0.5f);
    // Six frames make 0.6 s, past the 0.5 s of the fade. No fade-in follows, so the screen stays
    // covered until the next change.
    for (int i = 0; i < 6; ++i) MainLoop::RunFrame(0.1);
    ASSERT_TRUE(dismissed.IsCompletedSuccessfully());
    EXPECT_FLOAT_EQ(overlay->alpha(), 1.0f);
    EXPECT_TRUE(overlay->entity()->activeSelf());

    auto change = navigator.GotoState(0, nullptr, 0.5f, nullptr);
    EXPECT_FLOAT_EQ(overlay->alpha(), 0.0f) << "each fade starts from its own opacity";
    // Cuts the fade off before any time has passed; its task must end all the same, or whoever
    // waits for it would hang.
    fade->entity()->SetActive(false);
    MainLoop::RunFrame(0.1);
    EXPECT_TRUE(change.IsCompleted()) << "a change whose fade was stopped does not wait for ever";
}

}  // namespace
}  // namespace torvane::views
