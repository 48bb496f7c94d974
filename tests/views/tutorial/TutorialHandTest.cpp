/*
 * Tests the tutorial hand's glide, its press and its hiding by stepping the main loop with fixed
 * frame times and comparing positions with a smoothstep worked out here. The fixture sets up and
 * presents a controller in the tutorial world, and each test sends it to a coloured target.
 * Sending the hand already spends one step of the latest frame's time, so the tests run a frame
 * first and count that step in their totals.
 */
#include "views/tutorial/TutorialHandController.h"

#include <gtest/gtest.h>

#include "platform/engine/core/MainLoop.h"
#include "support/Offscreen.h"
#include "views/tutorial/TutorialFixture.h"

namespace torvane::views {
namespace {

using platform::engine::Color;
using platform::engine::Vector3;
using platform::ui::RectTransform;

void Frames(int count, double seconds) {
    for (int i = 0; i < count; ++i) platform::engine::MainLoop::RunFrame(seconds);
}

// Eases in and out over t from 0 to 1: 0.5 gives 0.25 * 2 = 0.5, while 0.25 gives 0.0625 * 2.5,
// about 0.16.
float Smoothstep(float t) { return t * t * (3.0f - 2.0f * t); }

class TutorialHand : public testing::TutorialWorld {
protected:
    void SetUp() override {
        TutorialWorld::SetUp();
        hand = std::make_unique<TutorialHandController>(*context);
        hand->Setup(nullptr);
        hand->Present(false);
    }
    void TearDown() override {
        // The controller was built on the world's context, so it goes while that world still
        // stands.
        hand.reset();
        TutorialWorld::TearDown();
    }

    RectTransform& HandRoot() const { return RectTransform::Of(*hand->view()->entity()); }
    RectTransform& At(float x, float y) { return RectTransform::Of(*Target({0, 0, 255, 255}, {x, y}, {40.0f, 40.0f}).entity()); }

    std::unique_ptr<TutorialHandController> hand;
};

TEST(TutorialHandGlide, TakesLongerTheFartherItGoes) {
    struct Case {
        float distance, seconds;
    };
    // The expected times are flat at both ends and rise between: 2.55 lies midway between 0.1 and
    // 5, and 0.7 midway between 0.2 and 1.2.
    for (const Case& c : {Case{10.0f, 1.2f}, Case{5.0f, 1.2f}, Case{2.55f, 0.7f}, Case{0.1f, 0.2f}, Case{0.0f, 0.2f}}) {
        EXPECT_NEAR(TutorialHandView::GlideSeconds(c.distance), c.seconds, 1e-5f) << "distance " << c.distance;
    }
}

TEST_F(TutorialHand, HiddenUntilSentThenGlidesOnASmoothstepAndPresses) {
    EXPECT_FALSE(hand->view()->entity()->activeSelf()) << "presenting leaves the hand hidden";
    const Vector3 start = HandRoot().worldPosition();
    RectTransform& target = At(50.0f, 50.0f);
    Frames(1, 0.1);  // the glide's first step runs at once, with this frame's time
    hand->GoToPosition(&target);
    EXPECT_TRUE(hand->view()->entity()->activeSelf());
    EXPECT_FALSE(hand->view()->pressing());
    Frames(5, 0.1);
    // 0.6 s of a 1.2 s glide: smoothstep(0.5) = 0.5, half way.
    const Vector3 half = start + (target.worldPosition() - start) * Smoothstep(0.5f);
    EXPECT_NEAR(HandRoot().worldPosition().x, half.x, 1e-3f);
    EXPECT_NEAR(HandRoot().worldPosition().y, half.y, 1e-3f);
    // One step at the send, five frames and these six make twelve steps of 0.1 s, the whole 1.2 s
    // glide.
    Frames(6, 0.1);
    EXPECT_NEAR(HandRoot().worldPosition().x, target.worldPosition().x, 1e-3f);
    EXPECT_FALSE(hand->view()->pressing()) << "the press comes the frame after the last step";
    Frames(1, 0.1);
    EXPECT_TRUE(hand->view()->pressing());
    EXPECT_FALSE(hand->view()->gliding());
}

TEST_F(TutorialHand, ANewTargetStartsFromWhereTheHandIsAndAMovingTargetIsFollowed) {
    RectTransform& first = At(50.0f, 50.0f);
    RectTransform& second = At(350.0f, 250.0f);
    Frames(1, 0.1);
    hand->GoToPosition(&first);
    Frames(3, 0.1);
    const Vector3 from = HandRoot().worldPosition();
    hand->GoToPosition(&second);
    // 0.1 s into 1.2 s from where it was.
    const Vector3 expected = from + (second.worldPosition() - from) * Smoothstep(0.1f / 1.2f);
    EXPECT_NEAR(HandRoot().worldPosition().x, expected.x, 1e-3f);
    // Moved in mid-glide, so the hand arrives only if the target's position is read again on the
    // way; 0.1 s and thirteen more frames outlast the 1.2 s.
    second.SetAnchoredPosition({300.0f, 100.0f});
    Frames(13, 0.1);
    EXPECT_NEAR(HandRoot().worldPosition().x, second.worldPosition().x, 1e-3f);
    EXPECT_NEAR(HandRoot().worldPosition().y, second.worldPosition().y, 1e-3f);

    // Sent where it already is, it is done in about 0.2 s.
    hand->GoToPosition(&second);
    Frames(3, 0.1);
    EXPECT_TRUE(hand->view()->pressing());
}

TEST_F(TutorialHand, IsDrawnAtItsTargetAndHideStopsIt) {
    auto offscreen = torvane::testing::Offscreen::Make(kScreenWidth, kScreenHeight);
    ASSERT_TRUE(offscreen);
    RectTransform& target = At(300.0f, 80.0f);
    // Counts bright, warm pixels in a 96 x 96 square round the point. The blue target and the
    // black background fail the red test, so only the hand can count. The squares used below span
    // x 252 to 347 and 152 to 247, so they share no pixel.
    const auto drawnNear = [&](float x, float y) {
        offscreen->BeginFrame();
        offscreen->renderer().Clear(Color::Black(), true);
        canvas->Render(offscreen->renderer());
        const auto frame = offscreen->EndFrame();
        int skin = 0;
        for (int py = static_cast<int>(y) - 48; py < static_cast<int>(y) + 48; ++py) {
            for (int px = static_cast<int>(x) - 48; px < static_cast<int>(x) + 48; ++px) {
                const auto pixel = torvane::testing::ScreenPixel(frame, px, py);
                if (pixel.r > 200 && pixel.g > 170 && pixel.b > 140) ++skin;
            }
        }
        return skin;
    };
    EXPECT_EQ(drawnNear(200.0f, 150.0f), 0) << "hidden before it is sent";
    Frames(1, 0.1);
    hand->GoToPosition(&target);
    // Fourteen frames and the step at the send give 1.5 s, enough for the longest glide.
    Frames(14, 0.1);
    EXPECT_GT(drawnNear(300.0f, 80.0f), 200) << "the hand's picture stands over the target";
    EXPECT_EQ(drawnNear(200.0f, 150.0f), 0);

    hand->Hide();
    EXPECT_FALSE(hand->view()->entity()->activeSelf());
    EXPECT_FALSE(hand->view()->gliding());
    EXPECT_EQ(drawnNear(300.0f, 80.0f), 0);
}

}  // namespace
}  // namespace torvane::views
