#include "presentation/controls/HudInputWidgets.h"

#include <gtest/gtest.h>

#include <string_view>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/controls/AccelerometerBreakTouchInput.h"
#include "presentation/controls/BrakeButtonAttention.h"
#include "presentation/controls/HudInputView.h"
#include "presentation/controls/LeftRightBreakTouchInputController.h"
#include "presentation/hud/HudFixture.h"
#include "support/Offscreen.h"

namespace torvane {
namespace {

using platform::engine::Color32;
using platform::engine::Vector2;
namespace render = platform::render;

// The controls' widgets over the race HUD's canvas, drawn offscreen and read by their pixels.
class HudInputWidgetsTest : public testing::HudWorld {
protected:
    void SetUp() override {
        HudWorld::SetUp();
        offscreen = testing::Offscreen::Make(kWidth, kHeight);
        ASSERT_TRUE(offscreen);
        view = HudInputView::Create();
        widgets = HudInputWidgets::Create(*canvas, *view, [] { return std::nullopt; });
        Select(ControlType::LeftRightOpposingSide);
    }

    void Select(ControlType scheme) {
        view->SetControlType(scheme);
        Frames(1);
    }
    platform::engine::Entity* Shown(std::string_view path) const {
        auto* found = widgets->entity()->transform()->Find(path);
        return found && found->entity()->activeInHierarchy() ? found->entity() : nullptr;
    }
    // The frame's pixel near the lower-left corner of the widget, clear of its label.
    Color32 PixelOf(std::string_view path) {
        auto* found = widgets->entity()->transform()->Find(path);
        EXPECT_NE(found, nullptr) << path;
        const auto rect = platform::ui::RectTransform::Of(*found->entity()).WorldRect();
        offscreen->BeginFrame();
        offscreen->renderer().Clear(platform::engine::Color(0.0f, 0.0f, 0.0f, 1.0f), true);
        canvas->Render(offscreen->renderer());
        const render::PixelImage image = offscreen->EndFrame();
        return testing::ScreenPixel(image, static_cast<int>(rect.x + 4.0f), static_cast<int>(rect.y + 4.0f));
    }
    LeftRightBreakTouchInputController& LeftRight() const { return *view->GetPanels().leftRightOpposingSide; }

    std::unique_ptr<testing::Offscreen> offscreen;
    HudInputView* view = nullptr;
    HudInputWidgets* widgets = nullptr;
};

// Each tip lies where nothing else is drawn: shown, its pixel is its panel's, and it goes by
// itself; the left/right tips show once, the tilt tip with its curve's side every time.
TEST_F(HudInputWidgetsTest, TheControlTipsComeUpOverTheirAreasAndGoByThemselves) {
    const Color32 empty = PixelOf("TipLeft");
    LeftRight().ShowControlTips(-1.0f, false, false);
    Frames(1);
    ASSERT_NE(Shown("TipLeft"), nullptr);
    ASSERT_NE(Shown("TipRight"), nullptr);
    EXPECT_FALSE(testing::Near(PixelOf("TipLeft"), empty, 6)) << testing::Describe(PixelOf("TipLeft"));
    Frames(static_cast<int>(HudInputWidgets::kTipSeconds * 60.0f) + 2);
    EXPECT_EQ(Shown("TipLeft"), nullptr);
    EXPECT_TRUE(testing::Near(PixelOf("TipLeft"), empty, 6));
    LeftRight().ShowControlTips(-1.0f, false, false);
    Frames(1);
    EXPECT_EQ(Shown("TipLeft"), nullptr) << "the left/right tips show once";

    Select(ControlType::Accelerometer);
    view->GetPanels().accelerometer->ShowControlTips(-1.0f, false, true);
    Frames(1);
    ASSERT_NE(Shown("TipTilt"), nullptr);
    EXPECT_EQ(Shown("TipTilt/Left"), nullptr);
    EXPECT_NE(Shown("TipTilt/Right"), nullptr) << "the curve bends right";
    EXPECT_FALSE(testing::Near(PixelOf("TipTilt"), empty, 6));
    Frames(3 * 60 + 2);
    EXPECT_EQ(Shown("TipTilt"), nullptr) << "a tip of no duration stays 3 s";
}

// The brake button's warning colours its label from the gradient and pulses; a negative
// intensity stops it. The keyboard and tilt schemes have no button, their warning shows alone.
TEST_F(HudInputWidgetsTest, TheBrakeWarningPulsesOnTheButtonOrAloneWithoutOne) {
    ASSERT_NE(Shown("BrakeButton"), nullptr);
    EXPECT_EQ(Shown("BrakeWarning"), nullptr);
    const Color32 relaxed = PixelOf("BrakeButton");
    EXPECT_GT(relaxed.r, relaxed.g + 40) << testing::Describe(relaxed);
    auto& label = *widgets->entity()->transform()->Find("BrakeButton/Content/Label")->entity()->GetComponent<platform::ui::Text>();
    const auto white = label.color();
    LeftRight().CallBrakeAttention(1.0f);
    Frames(10);
    EXPECT_TRUE(widgets->brakeAttention().Pulsing());
    EXPECT_GT(label.color().r, label.color().g + 0.5f) << "urgent: red";
    EXPECT_NE(widgets->brakeAttention()._content->localScale().x, 1.0f) << "the label pulses";
    LeftRight().CallBrakeAttention(-1.0f);
    Frames(1);
    EXPECT_FALSE(widgets->brakeAttention().Pulsing());
    EXPECT_EQ(label.color(), white);
    EXPECT_EQ(widgets->brakeAttention()._content->localScale().x, 1.0f);

    LeftRight().SetBrakeButtonsState(false);
    Frames(1);
    EXPECT_EQ(Shown("BrakeButton"), nullptr) << "before the brake is unlocked";

    Select(ControlType::Keyboard);
    view->SetBrakeButtonsState(true);
    view->GetPanels().keyboard->CallBrakeAttention(0.5f);
    Frames(1);
    EXPECT_EQ(Shown("BrakeButton"), nullptr);
    ASSERT_NE(Shown("BrakeWarning"), nullptr);
    EXPECT_FALSE(testing::Near(PixelOf("BrakeWarning"), relaxed, 6));
}

// The highlight fades the button out and back twelve times, a quarter of a second each way,
// and leaves it at its own alpha.
TEST_F(HudInputWidgetsTest, TheBrakeHighlightFlashesTheButtonAndEndsAsItWas) {
    const Color32 opaque = PixelOf("BrakeButton");
    LeftRight().HighlightBrakeButtons();
    Frames(8);  // half way through the first fade out
    const Color32 half = PixelOf("BrakeButton");
    EXPECT_LT(half.r, opaque.r) << testing::Describe(half) << " against " << testing::Describe(opaque);
    Frames(static_cast<int>(HudInputWidgets::kHighlightLegs * HudInputWidgets::kHighlightLegSeconds * 60.0f));
    EXPECT_TRUE(testing::Near(PixelOf("BrakeButton"), opaque, 3));
}

// The reverse tip follows the panel; hiding it gives the car its throttle back.
TEST_F(HudInputWidgetsTest, TheReverseTipShowsWhileThePanelHoldsIt) {
    const Color32 empty = PixelOf("ReverseTip");
    LeftRight().SetReverseTipState(true);
    Frames(1);
    ASSERT_NE(Shown("ReverseTip"), nullptr);
    EXPECT_FALSE(testing::Near(PixelOf("ReverseTip"), empty, 6));
    LeftRight().SetReverseTipState(false);
    Frames(1);
    EXPECT_EQ(Shown("ReverseTip"), nullptr);
    EXPECT_TRUE(LeftRight().Accel);
}

}  // namespace
}  // namespace torvane
