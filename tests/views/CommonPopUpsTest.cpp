/*
 * Clicks through the confirmation, error and info pop-ups and checks the order in which sound,
 * callback and closing happen. The canvas has a known size, so fixed pixel positions hit the
 * buttons, and sounds and callbacks write to one shared log, which turns their order into a plain
 * comparison. A confirmation leaves the stack before its result is reported, while an error calls
 * back first and is removed afterwards. The last test renders a frame and reads single pixels.
 */
#include "views/CommonPopUps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/Entity.h"
#include "platform/engine/services/Resources.h"
#include "platform/ui/Text.h"
#include "support/Offscreen.h"
#include "views/ViewFixture.h"

namespace torvane::views {
namespace {

using platform::engine::Color;
using platform::engine::Color32;
using torvane::testing::Describe;
using torvane::testing::Near;
using torvane::testing::ScreenPixel;

// Holds the caller's log by reference, so that sounds and callback entries fall into one sequence;
// the log must outlive this object.
class RecordingSounds final : public IMenuAudioPlayer {
public:
    explicit RecordingSounds(std::vector<std::string>& log) : _log(log) {}
    void ButtonClick() override { _log.push_back("click"); }
    void ButtonBack() override { _log.push_back("back"); }

private:
    std::vector<std::string>& _log;
};

// 640 x 360: the panel of 480 x 260 stands in the middle, its buttons 18 px above its bottom.
class CommonPopUps : public testing::ViewWorld {
protected:
    void SetUp() override {
        ViewWorld::SetUp();
        platform::engine::Resources::SetDataFolder(TORVANE_SOURCE_DIR "/data");
        canvas->SetScreenSize(kScreenWidth, kScreenHeight);
    }
    // Callers may drop the returned pointer: the stack keeps the pop-up until it closes.
    std::shared_ptr<ConfirmationPopUpController> Confirmation(std::function<void(bool)> result) {
        auto popUp = std::make_shared<ConfirmationPopUpController>(*context);
        popUp->Setup(&sounds, "Give up?", "The race is lost.", "Yes", "No", std::move(result));
        popUps.ShowPopUp(popUp);
        return popUp;
    }

    static constexpr int kScreenWidth = 640;
    static constexpr int kScreenHeight = 360;
    // The buttons' centres: 95 px either side of the middle, 42 px above the panel's bottom (50).
    static constexpr float kYesX = 320 + 95;
    static constexpr float kNoX = 320 - 95;
    static constexpr float kButtonY = 50 + 42;
    // Declared before sounds, which keeps a reference to it, so the log is constructed first and
    // outlives it.
    std::vector<std::string> log;
    RecordingSounds sounds{log};
};

TEST_F(CommonPopUps, AnsweringAConfirmationSoundsClosesItAndThenCallsBack) {
    struct Case {
        float x;
        bool answer;
        const char* sound;
    };
    for (const Case& c : {Case{kYesX, true, "click"}, Case{kNoX, false, "back"}}) {
        // Both cases share the log, so the first case's entries must go before the second is
        // compared.
        log.clear();
        bool showingWhenCalled = true;
        Confirmation([&](bool yes) {
            log.push_back(yes ? "yes" : "no");
            showingWhenCalled = popUps.IsShowing();
        });
        ClickAt(c.x, kButtonY);
        EXPECT_EQ(log, (std::vector<std::string>{c.sound, c.answer ? "yes" : "no"}));
        EXPECT_FALSE(showingWhenCalled) << "the result comes after the pop-up left the stack";
    }
}

TEST_F(CommonPopUps, ErrorAndInfoCallBackBeforeClosingYetKeepAPopUpTheCallbackOpens) {
    auto error = std::make_shared<ErrorPopUpController>(*context);
    std::shared_ptr<InfoPopUpController> opened;
    error->Setup(&sounds, "No match", "408", "The search timed out.", [&] {
        log.push_back("closed");
        EXPECT_EQ(popUps.Top(), error.get()) << "called before the error leaves the stack";
        // The new pop-up is stacked over the error, which is still open, so closing the error
        // afterwards must remove that one and not whatever is on top.
        opened = std::make_shared<InfoPopUpController>(*context);
        opened->Setup(&sounds, "Note", "Opened from the callback.", nullptr);
        popUps.ShowPopUp(opened);
    });
    popUps.ShowPopUp(error);
    EXPECT_EQ(error->view()->instance().Get<platform::ui::Text>("_code").text(), "408");
    ClickAt(320, kButtonY);
    EXPECT_EQ(log, (std::vector<std::string>{"closed"})) << "the error pop-up plays no sound";
    ASSERT_EQ(popUps.Count(), 1u);
    EXPECT_EQ(popUps.Top(), opened.get()) << "the pop-up the callback opened stays";

    ClickAt(320, kButtonY);
    EXPECT_EQ(log, (std::vector<std::string>{"closed", "click"})) << "an info pop-up without a callback still closes";
    EXPECT_FALSE(popUps.IsShowing());
}

TEST_F(CommonPopUps, AConfirmationDrawsItsPanelAndButtonsOverADimmedScreen) {
    auto offscreen = torvane::testing::Offscreen::Make(kScreenWidth, kScreenHeight);
    ASSERT_TRUE(offscreen);
    Confirmation(nullptr);
    offscreen->BeginFrame();
    // A white background makes the veil measurable: 60 % black leaves 255 * 0.4 = 102 in each
    // colour channel.
    offscreen->renderer().Clear(Color::White(), true);
    canvas->Render(offscreen->renderer());
    const auto image = offscreen->EndFrame();
    const std::tuple<int, int, Color32, const char*> expected[] = {
        {10, 10, Color32{102, 102, 102, 255}, "white under a veil of 60 % black"},
        {100, 300, Color32{0x1E, 0x2A, 0x3A, 255}, "the panel"},
        {static_cast<int>(kYesX) - 70, 72, Color32{0x2F, 0x9E, 0x5B, 255}, "the yes button"},
        {static_cast<int>(kNoX) - 70, 72, Color32{0x8A, 0x3B, 0x3B, 255}, "the no button"},
    };
    // The button samples lie 70 px left of and 20 px below the centres: x = 415 - 70 = 345 for yes
    // and 225 - 70 = 155 for no, y = 92 - 20 = 72.
    for (const auto& [x, y, colour, what] : expected) {
        EXPECT_TRUE(Near(ScreenPixel(image, x, y), colour, 4)) << what << ": " << Describe(ScreenPixel(image, x, y));
    }
}

}  // namespace
}  // namespace torvane::views
