/*
 * Checks how queued input records turn into key, touch, axis and tilt state for each frame.
 * Pushing a record only stores it; beginning a frame applies what is waiting, so the tests push,
 * start a frame and then read. The state is static and shared by the whole process, which is why
 * the fixture resets it before and after each test.
 */
#include "platform/engine/input/Input.h"

#include <gtest/gtest.h>

#include <limits>

namespace torvane::platform::engine {
namespace {

using Kind = InputRecord::Kind;

class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }

    static void Key(Kind kind, const char* name) { Input::Push({kind, name, 0, {}, 0.0f}); }
    static void Pointer(Kind kind, int id, Vector2 position) { Input::Push({kind, "", id, position, 0.0f}); }
    static void Frame(float deltaTime = 0.02f) { Input::BeginFrame(deltaTime); }
};

TEST_F(InputTest, KeysChangeOncePerFrameAndIgnoreCase) {
    Key(Kind::KeyDown, "W");
    EXPECT_FALSE(Input::GetKey("w")) << "records wait for the next frame";
    Frame();
    EXPECT_TRUE(Input::GetKey("w"));
    EXPECT_TRUE(Input::GetKeyDown("W"));
    // A second down record for a held key is no change, so the key stays held but doesn't count as
    // newly pressed.
    Key(Kind::KeyDown, "w");  // the window's key repeat
    Frame();
    EXPECT_TRUE(Input::GetKey("w"));
    EXPECT_FALSE(Input::GetKeyDown("w"));
    Key(Kind::KeyUp, "w");
    Frame();
    EXPECT_FALSE(Input::GetKey("w"));
    EXPECT_TRUE(Input::GetKeyUp("w"));
    Frame();
    EXPECT_FALSE(Input::GetKeyUp("w"));
}

TEST_F(InputTest, APressShorterThanAFrameIsHeldForOneFrame) {
    Key(Kind::KeyDown, "space");
    // Both records are waiting when the frame begins. The release is put off by one frame, since
    // code that polls once per frame would otherwise miss the press.
    Key(Kind::KeyUp, "space");
    Frame();
    EXPECT_TRUE(Input::GetKey("space"));
    EXPECT_TRUE(Input::GetKeyDown("space"));
    Frame();
    EXPECT_FALSE(Input::GetKey("space"));
    EXPECT_TRUE(Input::GetKeyUp("space"));
}

TEST_F(InputTest, FingersGoThroughTheirPhases) {
    Pointer(Kind::PointerDown, 3, {10.0f, 20.0f});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    // The delta is measured from the previous frame's position: 14 - 10 = 4 and 23 - 20 = 3.
    Pointer(Kind::PointerMove, 3, {14.0f, 23.0f});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaPosition.x, 4.0f);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaPosition.y, 3.0f);
    // With no new record the finger stays listed, but its delta falls back to zero.
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaPosition.x, 0.0f);
    // A lifted finger is still listed for one frame, so that its Ended phase can be read, and is
    // gone in the next.
    Pointer(Kind::PointerUp, 3, {14.0f, 23.0f});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, ATapShorterThanAFrameBeginsThenEnds) {
    Pointer(Kind::PointerDown, 0, {5.0f, 5.0f});
    // The release is held back as it is for keys. Its position isn't lost: the x of 6 shows up
    // once the touch has ended.
    Pointer(Kind::PointerUp, 0, {6.0f, 5.0f});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // The touch also acts as mouse button 0, held while the finger is down and free again in the
    // Ended frame.
    EXPECT_TRUE(Input::GetMouseButton(0));
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 6.0f);
}

TEST_F(InputTest, AxesComeFromKeysOrTheController) {
    Key(Kind::KeyDown, "a");
    Key(Kind::KeyDown, "up");
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f);
    Input::Push({Kind::ControllerAxis, "leftx", 0, {}, 0.4f});
    // 3.0 is first limited to 1.0 and then changes sign, because the stick counts down as positive
    // while the axis counts up as positive.
    Input::Push({Kind::ControllerAxis, "lefty", 0, {}, 3.0f});
    Frame();
    EXPECT_TRUE(Input::controllerPresent());
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.4f) << "a pushed stick wins over the keys";
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -1.0f) << "stick values are clamped, down is positive";
    // A NaN would spread into everything computed from the axis. It counts as a stick at rest, so
    // the "a" key, still held, decides again and gives -1.
    Input::Push({Kind::ControllerAxis, "leftx", 0, {}, std::numeric_limits<float>::quiet_NaN()});
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1.0f) << "a NaN axis rests";
    EXPECT_FLOAT_EQ(Input::GetAxis("Unknown"), 0.0f);
}

TEST_F(InputTest, TiltIsSimulatedUntilAnAccelerometerReports) {
    Key(Kind::KeyDown, "right");
    Frame(0.1f);
    EXPECT_FLOAT_EQ(Input::acceleration().x, 0.2f) << "2 g/s for 0.1 s";
    // Another 0.5 s at the same rate would bring the tilt to 0.2 + 1.0 = 1.2, so it stops at the
    // limit.
    Frame(0.5f);
    EXPECT_FLOAT_EQ(Input::acceleration().x, Input::SimulatedTiltMax);
    Key(Kind::KeyUp, "right");
    Input::Push({Kind::ControllerAxis, "leftx", 0, {}, -0.5f});
    // The long frame gives the tilt time to swing over and settle at its new target.
    Frame(1.0f);
    EXPECT_FLOAT_EQ(Input::acceleration().x, -0.25f) << "the stick leans as far as it is pushed";
    Input::SetAcceleration({0.1f, -1.0f, 0.0f});
    // The stick is still pushed and a full second passes, so a simulation that was still running
    // would have moved x away from 0.1.
    Frame(1.0f);
    EXPECT_FLOAT_EQ(Input::acceleration().x, 0.1f) << "a real accelerometer is not overwritten";
    EXPECT_TRUE(Input::accelerometerPresent());
}

}  // namespace
}  // namespace torvane::platform::engine
