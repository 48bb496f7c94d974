/*
 * Drives a rotator with scripted pointer input and checks its speed and angle frame by frame. The
 * fixture puts a panel over the left half of the screen and tunes the rotator so that a drag's
 * effect can be worked out by hand. Frame is the single step beneath Idle and Drag: it queues at
 * most one record, begins the input frame and runs the main loop. Since presses soon after
 * enabling are ignored, tests that expect a spin idle for 0.6 seconds first.
 */
#include "screens/garage/DraggableRotator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/FreshWorld.h"

namespace torvane::screens {
namespace {

using platform::engine::Input;
using platform::engine::InputRecord;
using platform::engine::MainLoop;
using platform::engine::Vector2;

// A 400 x 200 screen whose left half is a UI panel; the turntable has no idle spin and no
// spring, so only drags move it.
class Turntable : public torvane::testing::FreshWorld {
protected:
    static constexpr float Step = 0.02f;

    void SetUp() override {
        FreshWorld::SetUp();
        // Input is static and outlives a test, so it is reset here and in TearDown to keep queued
        // records and a held press from reaching the next one.
        Input::Reset();
        canvas = platform::ui::Canvas::Create(400, 200);
        auto* panel = platform::engine::Entity::Create("Panel");
        panel->transform()->SetParent(canvas->root().transform(), false);
        auto& rect = platform::ui::RectTransform::Of(*panel);
        // Anchors from 0 to 0.5 across and 0 to 1 up, with no size added, make the panel cover x 0
        // to 200 of the 400 pixels at full height.
        rect.SetAnchors({0, 0}, {0.5f, 1});
        rect.SetSizeDelta({0, 0});
        panel->AddComponent<platform::ui::Image>();
        auto* object = platform::engine::Entity::Create("Car");
        rotator = object->AddComponent<DraggableRotator>();
        rotator->_targetSpeed = 0.0f;
        rotator->_resetSpeedIntensity = 0.0f;
        rotator->_sensivity = 10.0f;
        // 1 / 0.02 is 50, and 50 times a frame of 0.02 s is 1, a full step to the drag's speed.
        rotator->_dragSmooth = 1.0f / Step;  // the spin follows the drag within one frame
        // Enabling again starts from the authored values.
        object->SetActive(false);
        object->SetActive(true);
    }
    void TearDown() override {
        Input::Reset();
        FreshWorld::TearDown();
    }
    void Frame(std::optional<InputRecord> record = std::nullopt) {
        // The record goes in before BeginFrame so that the frame run below sees it.
        if (record) Input::Push(*record);
        Input::BeginFrame(Step);
        MainLoop::RunFrame(Step);
    }
    static InputRecord Pointer(InputRecord::Kind kind, Vector2 at) {
        InputRecord record;
        record.kind = kind;
        record.position = at;
        return record;
    }
    void Idle(float seconds) {
        // Zero seconds runs no frame at all, which the case of an early press relies on.
        for (float t = 0.0f; t < seconds; t += Step) Frame();
    }
    // A press at `from`, then `moves` frames each 10 pixels to the right.
    void Drag(Vector2 from, int moves) {
        // The pointer is still down when Drag returns; the caller pushes the PointerUp.
        Frame(Pointer(InputRecord::Kind::PointerDown, from));
        for (int i = 1; i <= moves; ++i) Frame(Pointer(InputRecord::Kind::PointerMove, {from.x + 10.0f * i, from.y}));
    }

    platform::ui::Canvas* canvas = nullptr;
    DraggableRotator* rotator = nullptr;
};

TEST_F(Turntable, ADragToTheRightSpinsTowardNegativeAnglesAndItsFirstFrameGivesNothing) {
    Idle(0.6f);
    Frame(Pointer(InputRecord::Kind::PointerDown, {300, 100}));
    EXPECT_FLOAT_EQ(rotator->angle(), 0.0f) << "the first frame of a press has no delta";
    Frame(Pointer(InputRecord::Kind::PointerMove, {310, 100}));
    // 10 pixels x 10 / -10 = -10 degrees per second, for one frame of 0.02 s.
    EXPECT_NEAR(rotator->rotationSpeed(), -10.0f, 1e-3f);
    EXPECT_NEAR(rotator->angle(), -0.2f, 1e-4f);
}

TEST_F(Turntable, PressesOnTheUiAndPressesJustAfterEnablingNeverSpin) {
    struct Case {
        const char* what;
        float waitFirst;
        Vector2 from;
    };
    // Ten moves take the first press from x 100 to 200, the panel's right edge. The second has no
    // wait, and its eleven frames last 0.22 s, so the whole drag falls inside the half second.
    const Case cases[] = {{"a press that starts on the panel and leaves it", 0.6f, {100, 100}},
                          {"a press within half a second of enabling", 0.0f, {300, 100}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases share one rotator, so switching it off and on starts the half second afresh
        // for each.
        rotator->entity()->SetActive(false);
        rotator->entity()->SetActive(true);
        Idle(c.waitFirst);
        Drag(c.from, 10);
        EXPECT_FLOAT_EQ(rotator->angle(), 0.0f);
        Frame(Pointer(InputRecord::Kind::PointerUp, {c.from.x + 100.0f, c.from.y}));
        Idle(0.1f);
    }
}

TEST_F(Turntable, TheAngleStaysWithinHalfATurnOfItsRest) {
    // Ten pixels a frame now give 10 x 400 / -10 = -400 degrees per second, or 8 degrees a frame.
    // Eighteen moves make about 144 degrees, so the coasting afterwards is what would carry the
    // angle past 180.
    rotator->_sensivity = 400.0f;
    Idle(0.6f);
    Drag({210, 100}, 18);
    Frame(Pointer(InputRecord::Kind::PointerUp, {400, 100}));
    for (int i = 0; i < 50; ++i) {
        Frame();
        EXPECT_LE(std::abs(rotator->angle() - rotator->_targetAngle), 180.0f);
    }
    // A spin that had stopped would meet the limit above without testing it.
    EXPECT_NE(rotator->rotationSpeed(), 0.0f) << "the spin coasts";
}

}  // namespace
}  // namespace torvane::screens
