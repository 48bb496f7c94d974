/*
 * Feeds queued pointer records to a TouchDrag and checks which presses become fingers, how far
 * they have dragged and which count as taps. The fixture calls Track once a frame after the input
 * is in place, so each Frames call carries the queued records through to the finger list. Several
 * tests run twice, with touchPath off for the mouse and on for touches, because both must obey the
 * same rules.
 */
#include "presentation/controls/TouchDrag.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/core/Entity.h"
#include "presentation/controls/InputFrames.h"

namespace torvane {
namespace {

using platform::engine::Entity;

class TouchDragTest : public testing::InputFramesTest {
protected:
    void SetUp() override {
        InputFramesTest::SetUp();
        drag = Entity::Create("Tracker")->AddComponent<TouchDrag>();
        // A brake button in the lower-left corner.
        drag->isOverUi = [](Vector2 p) { return p.x < 100.0f && p.y < 100.0f; };
        // The base class drops this subscription in TearDown before it resets the world, so Track
        // is not called on a destroyed component.
        OnEachFrame([this] { drag->Track(); });
    }

    TouchDrag* drag = nullptr;
};

TEST_F(TouchDragTest, TheMouseIsOneFingerFromPressToRelease) {
    EXPECT_FLOAT_EQ(drag->DragMod, 1.0f / 160.0f);
    Pointer(Kind::PointerDown, 0, {300.0f, 300.0f});
    Frames(1);
    ASSERT_EQ(drag->Fingers().size(), 1u);
    EXPECT_TRUE(drag->Tracking());
    Pointer(Kind::PointerMove, 0, {316.0f, 300.0f});
    Frames(1);
    EXPECT_FLOAT_EQ(drag->Fingers()[0].LastPosition.x, 316.0f);
    EXPECT_FLOAT_EQ(drag->AccumulatedInputDelta.x, 0.1f) << "16 px at 160 dpi";
    Pointer(Kind::PointerUp, 0, {316.0f, 300.0f});
    Frames(2);
    EXPECT_TRUE(drag->Fingers().empty());
    EXPECT_FALSE(drag->Tracking());
}

TEST_F(TouchDragTest, APressStartedOnAWidgetIsNeverAFinger) {
    for (bool touchPath : {false, true}) {
        SCOPED_TRACE(touchPath);
        drag->touchPath = touchPath;
        // The press point decides: (50, 50) lies on the button, so the later move to (400, 400) is
        // ignored.
        Pointer(Kind::PointerDown, 0, {50.0f, 50.0f});
        Frames(1);
        Pointer(Kind::PointerMove, 0, {400.0f, 400.0f});
        Frames(2);
        EXPECT_TRUE(drag->Fingers().empty()) << "dragging off the button does not start one either";
        Pointer(Kind::PointerUp, 0, {400.0f, 400.0f});
        Frames(2);
    }
}

TEST_F(TouchDragTest, TouchesFollowTheirFingersAndASecondWaitsWithoutMultiTouch) {
    drag->touchPath = true;
    // Finger 2 lands at (950, 50), clear of the brake button, so only this rectangle can keep it
    // out.
    drag->ignoreRects.push_back({{900.0f, 0.0f}, {1000.0f, 100.0f}});
    Pointer(Kind::PointerDown, 1, {300.0f, 300.0f});
    Pointer(Kind::PointerDown, 2, {950.0f, 50.0f});
    Frames(1);
    ASSERT_EQ(drag->Fingers().size(), 1u) << "the ignore rectangle keeps finger 2 out";
    Pointer(Kind::PointerDown, 3, {600.0f, 300.0f});
    Frames(1);
    EXPECT_EQ(drag->Fingers().size(), 1u) << "one finger at a time";
    // Half a pixel would give 0.5 / 160, about 0.003, but the first move reports 2 / 160 = 0.0125
    // whatever its length.
    Pointer(Kind::PointerMove, 1, {300.5f, 300.0f});
    Frames(1);
    EXPECT_TRUE(drag->Fingers()[0].HasMoved);
    EXPECT_FLOAT_EQ(drag->Fingers()[0].InputDelta.x, 2.0f / 160.0f) << "the first move is a fixed nudge of 2 px";
    drag->multiTouch = true;
    Pointer(Kind::PointerDown, 4, {700.0f, 300.0f});
    Frames(1);
    // Fingers 1, 3 and 4 are all down outside the rectangle, yet the count is two: turning
    // multi-touch on does not gather up every waiting press.
    EXPECT_EQ(drag->Fingers().size(), 2u);
}

TEST_F(TouchDragTest, AQuickShortPressIsATap) {
    std::vector<Vector2> taps;
    drag->TapHappened = [&](Vector2 at) { taps.push_back(at); };
    for (bool touchPath : {false, true}) {
        drag->touchPath = touchPath;
        Pointer(Kind::PointerDown, 0, {400.0f, 400.0f});
        // Press and release are queued before the same frame and must still make a tap, with 1 px
        // of movement allowed.
        Pointer(Kind::PointerUp, 0, {401.0f, 400.0f});
        Frames(3);
        Pointer(Kind::PointerDown, 0, {400.0f, 400.0f});
        Frames(15);  // 0.3 s: too long for a tap
        Pointer(Kind::PointerUp, 0, {400.0f, 400.0f});
        Frames(2);
    }
    // Four presses were made, a quick and a long one on each path, and only the quick ones count.
    ASSERT_EQ(taps.size(), 2u);
    EXPECT_FLOAT_EQ(taps[0].x, 401.0f) << "where the finger lifted";
}

}  // namespace
}  // namespace torvane
