/*
 * Checks how a gradient finds a colour for a time from two separate lists of keys, one for colour
 * and one for alpha, in blended and fixed mode. It also covers blending of plain colours and their
 * conversion to and from bytes, where the rounding rules matter.
 */
#include <gtest/gtest.h>

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Gradient.h"
#include "support/MathPrinters.h"

namespace torvane::platform::engine {
namespace {

class WarningGradient : public ::testing::Test {
protected:
    void SetUp() override {
        // The colour keys are given out of order on purpose. By time they run green at 0, yellow
        // at 0.05 and red at 0.5, while alpha falls from 1 to 0 over the full range.
        gradient.SetKeys({{Color::Red(), 0.5f}, {Color::Green(), 0.0f}, {Color::Yellow(), 0.05f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
    }

    Gradient gradient;
};

TEST_F(WarningGradient, EndKeysHoldAtAndBeyondTheEnds) {
    EXPECT_EQ(gradient.Evaluate(0.0f), Color(0, 1, 0, 1));
    EXPECT_EQ(gradient.Evaluate(-1.0f), Color(0, 1, 0, 1));
    // Red holds from 0.5 on, but alpha has its own keys and goes on falling to 0 at time 1.
    EXPECT_EQ(gradient.Evaluate(0.5f), Color(1, 0, 0, 0.5f));
    EXPECT_EQ(gradient.Evaluate(1.0f), Color(1, 0, 0, 0));
    EXPECT_EQ(gradient.Evaluate(2.0f), Color(1, 0, 0, 0));
}

TEST_F(WarningGradient, BlendsColourAndAlphaKeysSeparately) {
    Color expected = Color::Lerp(Color::Green(), Color::Yellow(), 0.5f);
    // Time 0.025 is halfway from green to yellow, but only 0.025 of the way along the alpha keys:
    // 1 - 0.025 = 0.975.
    expected.a = 0.975f;
    EXPECT_EQ(gradient.Evaluate(0.025f), expected);
    EXPECT_EQ(gradient.Evaluate(0.75f), Color(1, 0, 0, 0.25f));
}

TEST_F(WarningGradient, FixedModeTakesTheKeyAtOrAfterTheTime) {
    gradient.SetMode(GradientMode::Fixed);
    // At 0.01 the next colour key is yellow at 0.05 and the next alpha key is the one at 1, so
    // alpha is already 0. Only at time 0 itself does the first alpha key apply.
    EXPECT_EQ(gradient.Evaluate(0.01f), Color(Color::Yellow().r, Color::Yellow().g, Color::Yellow().b, 0));
    EXPECT_EQ(gradient.Evaluate(0.05f), Color(Color::Yellow().r, Color::Yellow().g, Color::Yellow().b, 0));
    EXPECT_EQ(gradient.Evaluate(0.3f), Color(1, 0, 0, 0));
    EXPECT_EQ(gradient.Evaluate(0.0f), Color(0, 1, 0, 1));
}

TEST(Gradient, NewGradientIsOpaqueWhite) {
    const Gradient gradient;
    EXPECT_EQ(gradient.Evaluate(0.3f), Color::White());
    EXPECT_EQ(gradient.Mode(), GradientMode::Blend);
}

TEST(Color, LerpClampsAndBytesRoundHalfToEven) {
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 2.0f), Color::White());
    EXPECT_EQ(Color::LerpUnclamped(Color::Black(), Color::White(), 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
    // 0.5 * 255 = 127.5 goes to the even 128; channels outside 0 to 1 are clamped.
    EXPECT_EQ(Color32(Color(0.5f, 1.5f, -1.0f, 1.0f)), Color32(128, 255, 0, 255));
    // The halves 0.5, 2.5 and 3.5 go to their even neighbours 0, 2 and 4.
    EXPECT_EQ(Color32(Color(0.5f / 255.0f, 2.5f / 255.0f, 3.5f / 255.0f, 0.0f)), Color32(0, 2, 4, 0));
    EXPECT_EQ(Color(Color32(255, 0, 51, 255)), Color(1, 0, 0.2f, 1));
    // Blending bytes drops the fraction, so 127.5 becomes 127 here and not 128 as in the
    // conversion above.
    EXPECT_EQ(Color32::Lerp(Color32(0, 0, 0, 0), Color32(255, 255, 255, 255), 0.5f), Color32(127, 127, 127, 127));
}

}  // namespace
}  // namespace torvane::platform::engine
