/*
 * Checks how a canvas's scale factor is derived from its screen size and a reference size. The
 * first test calls the static calculation directly with a table of sizes. The second goes through
 * a real canvas, resizing it and changing its scaler between frames, and reads the factor only
 * after a frame has run.
 */
#include "platform/ui/CanvasScaler.h"

#include <gtest/gtest.h>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/FreshWorld.h"

namespace torvane::platform::ui {
namespace {

TEST(CanvasScaler, FollowsTheWidthTheHeightOrBothOnALogScale) {
    struct Case {
        int width;
        int height;
        float match;
        float factor;
    };
    // The width and height ratios are blended as logarithms, with match as the weight of the
    // height. For 2560 x 360 the ratios are 2 and 0.5; a plain average would give 1.25 instead of
    // 1.
    const Case cases[] = {
        {1280, 720, 0.5f, 1.0f},                          // the reference itself
        {2560, 1440, 0.5f, 2.0f},                         // twice as large either way
        {2560, 720, 0.0f, 2.0f},                          // by the width alone
        {2560, 720, 1.0f, 1.0f},                          // by the height alone
        {2560, 360, 0.5f, 1.0f},                          // twice as wide, half as high: log2 2 and log2 0.5 cancel
        {400, 800, 0.5f, 0.5893f},                        // a portrait phone: sqrt(0.3125 * 1.1111)
        {640, 360, 0.5f, 0.5f},    {0, 720, 0.5f, 1.0f},  // no screen yet
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(CanvasScaler::ScaleFactorFor(c.width, c.height, {1280.0f, 720.0f}, c.match), c.factor, 1e-3f)
            << c.width << " x " << c.height << " at " << c.match;
    }
    EXPECT_EQ(CanvasScaler::ScaleFactorFor(1280, 720, {0.0f, 720.0f}, 0.5f), 1.0f) << "no reference";
}

class CanvasScalerOnACanvas : public testing::FreshWorld {};

TEST_F(CanvasScalerOnACanvas, TheCanvasFollowsItsScreenEveryFrame) {
    Canvas* canvas = Canvas::Create(2560, 1440);
    auto* scaler = canvas->entity()->AddComponent<CanvasScaler>();
    engine::MainLoop::RunFrame(0.016);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
    EXPECT_FLOAT_EQ(canvas->root().rect().width, 1280.0f) << "the layout sees the reference width";
    canvas->SetScreenSize(1280, 720);
    engine::MainLoop::RunFrame(0.016);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
    scaler->matchWidthOrHeight = 1.0f;
    // The width ratio is now 1 and the height ratio 1440 / 720 = 2, so the result shows which side
    // is followed.
    canvas->SetScreenSize(1280, 1440);
    engine::MainLoop::RunFrame(0.016);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f) << "by the height";
}

}  // namespace
}  // namespace torvane::platform::ui
