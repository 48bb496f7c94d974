/*
 * Checks a tutorial overlay that shows a list of tips and then darkens the screen except for a
 * hole over a target, where a press is reported. Open() builds the target, sets the controller up
 * with counting callbacks, shows it as a pop-up and runs a frame before the checks begin. Tips are
 * advanced by clicking, and the results are read from named objects of the view, from the counters
 * and, in one case, from rendered pixels.
 */
#include "views/tutorial/TutorialBlockerController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/Offscreen.h"
#include "views/tutorial/TutorialFixture.h"

namespace torvane::views {
namespace {

using platform::engine::Color;
using platform::engine::Color32;
using platform::ui::RectTransform;
using torvane::testing::Describe;
using torvane::testing::Near;
using torvane::testing::ScreenPixel;

constexpr Color32 kRed{255, 0, 0, 255};

class TutorialBlocker : public testing::TutorialWorld {
protected:
    // Opens a blocker over a red target at (100, 150), 60 x 40.
    std::shared_ptr<TutorialBlockerController> Open(std::vector<std::string> messages) {
        // Covers x 70 to 130 and y 130 to 170; the sample and click positions in the drawing case
        // follow from these edges.
        target = &RectTransform::Of(*Target(kRed, {100.0f, 150.0f}, {60.0f, 40.0f}).entity());
        auto blocker = std::make_shared<TutorialBlockerController>(*context);
        blocker->Setup(
            nullptr, target,
            [this] {
                ++pressed;
                // Closes the pop-up while its own press is still being handled, so the controller
                // has to survive being dismissed from inside this callback.
                popUps.Back();
            },
            [this] { ++finished; }, std::move(messages));
        // Taken between Setup and showing, to tell a callback made inside Setup from one made
        // later.
        finishedBeforeShown = finished;
        popUps.ShowPopUp(blocker);
        platform::engine::MainLoop::RunFrame(0.016);
        return blocker;
    }

    const platform::ui::UiInstance& Instance(const TutorialBlockerController& blocker) const { return blocker.view()->instance(); }
    bool Active(const TutorialBlockerController& blocker, const char* reference) const {
        return Instance(blocker).Object(reference).activeSelf();
    }
    std::string Tip(const TutorialBlockerController& blocker) const {
        return Instance(blocker).Get<platform::ui::Text>("_messageText").text();
    }
    // Clicks the point where a tip is advanced. It lies outside the hole over the target, so it
    // does not count as a press on it.
    void Continue() { ClickAt(200.0f, 78.0f); }

    RectTransform* target = nullptr;
    int pressed = 0;
    int finished = 0;
    int finishedBeforeShown = -1;
};

// With nothing to read, the finished callback arrives before the caller has shown the pop-up, so
// code in it cannot count on one being visible.
TEST_F(TutorialBlocker, WithoutMessagesFinishesInsideSetupAndBlocksAtOnce) {
    const auto blocker = Open({});
    EXPECT_EQ(finishedBeforeShown, 1) << "called during Setup, before the pop-up is shown";
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(Active(*blocker, "_blockerPanel"));
    EXPECT_FALSE(Active(*blocker, "_messagePanel"));
}

TEST_F(TutorialBlocker, ShowsTheTipsInOrderThenBlocks) {
    const auto blocker = Open({"First", "Second", "Third"});
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(Active(*blocker, "_blockerPanel"));
    EXPECT_TRUE(Active(*blocker, "_messagePanel"));
    EXPECT_EQ(Tip(*blocker), "First");
    Continue();
    EXPECT_EQ(Tip(*blocker), "Second");
    Continue();
    EXPECT_EQ(Tip(*blocker), "Third");
    EXPECT_EQ(finished, 0);
    // Three tips take three clicks: the one on the last tip closes the message panel, starts the
    // blocking and reports the end.
    Continue();
    EXPECT_FALSE(Active(*blocker, "_messagePanel"));
    EXPECT_TRUE(Active(*blocker, "_blockerPanel"));
    EXPECT_EQ(finished, 1);
    Continue();
    EXPECT_EQ(finished, 1) << "once blocking, the tips are over";
}

TEST_F(TutorialBlocker, DarkensAllButTheHoleAndOnlyTheHoleTakesAPress) {
    // A white screen under everything, with a button of its own that must not be reached.
    auto* back = platform::engine::Entity::Create("Back");
    back->transform()->SetParent(canvas->root().transform(), false);
    auto& backRect = RectTransform::Of(*back);
    backRect.SetAnchors({0, 0}, {1, 1});
    backRect.SetSizeDelta({0, 0});
    back->AddComponent<platform::ui::Image>();
    int backPresses = 0;
    back->AddComponent<platform::ui::Button>()->onClick.Subscribe([&] { ++backPresses; });

    auto offscreen = torvane::testing::Offscreen::Make(kScreenWidth, kScreenHeight);
    ASSERT_TRUE(offscreen);
    const auto blocker = Open({});
    offscreen->BeginFrame();
    offscreen->renderer().Clear(Color::Black(), true);
    canvas->Render(offscreen->renderer());
    const auto frame = offscreen->EndFrame();
    // 70 % black over white leaves 30 %.
    const Color32 dimmed{77, 77, 77, 255};
    // 0.3 x 255 is 76.5, hence 77. Besides two points far out, (100, 100) lies below the hole and
    // (140, 150) 10 pixels to the right of it.
    for (const auto& [x, y] : {std::pair{20, 20}, {380, 280}, {100, 100}, {140, 150}}) {
        EXPECT_TRUE(Near(ScreenPixel(frame, x, y), dimmed, 4)) << x << "," << y << ": " << Describe(ScreenPixel(frame, x, y));
    }
    for (const auto& [x, y] : {std::pair{100, 150}, {75, 135}, {125, 165}}) {
        EXPECT_TRUE(Near(ScreenPixel(frame, x, y), kRed, 4))
            << "the hole shows the target at " << x << "," << y << ": " << Describe(ScreenPixel(frame, x, y));
    }

    // Outside the hole the overlay swallows the click, so neither the white screen's button nor
    // the target's callback counts it.
    ClickAt(300.0f, 200.0f);
    EXPECT_EQ(backPresses, 0);
    EXPECT_EQ(pressed, 0);
    ClickAt(100.0f, 150.0f);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(backPresses, 0);
    EXPECT_FALSE(popUps.IsShowing()) << "the press closed the blocker from inside its own callback";
}

TEST_F(TutorialBlocker, FollowsItsTargetAndStaysWhereItWasOnceTheTargetIsGone) {
    const auto blocker = Open({});
    auto& highlighter = Instance(*blocker).Get<RectTransform>("_highlighter");
    target->SetAnchoredPosition({250.0f, 90.0f});
    target->SetSizeDelta({80.0f, 30.0f});
    platform::engine::MainLoop::RunFrame(0.016);
    EXPECT_EQ(highlighter.worldPosition(), target->worldPosition());
    EXPECT_EQ(highlighter.rect().width, 80.0f);
    EXPECT_EQ(highlighter.rect().height, 30.0f);

    const auto last = highlighter.worldPosition();
    platform::engine::Object::Destroy(target->entity());
    // Run twice so that an update also happens with the target already gone.
    platform::engine::MainLoop::RunFrame(0.016);
    platform::engine::MainLoop::RunFrame(0.016);
    EXPECT_EQ(highlighter.worldPosition(), last);
}

TEST_F(TutorialBlocker, ATargetWithoutAPictureIsStillHighlighted) {
    // Open() gives its target a picture, so the blocker is set up by hand here; the highlight has
    // to be placed from the bare rectangle alone.
    auto* plain = platform::engine::Entity::Create("Plain");
    plain->transform()->SetParent(canvas->root().transform(), false);
    auto& rect = RectTransform::Of(*plain);
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetAnchoredPosition({300.0f, 200.0f});
    auto blocker = std::make_shared<TutorialBlockerController>(*context);
    blocker->Setup(
        nullptr, &rect, [] {}, [] {}, {});
    popUps.ShowPopUp(blocker);
    platform::engine::MainLoop::RunFrame(0.016);
    EXPECT_EQ(blocker->view()->instance().Get<RectTransform>("_highlighter").worldPosition(), rect.worldPosition());
}

}  // namespace
}  // namespace torvane::views
