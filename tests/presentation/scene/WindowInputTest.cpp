/*
 * Checks the translation of window events into the engine's input records. Each test fills in an
 * event, passes it to Translate and looks at the optional result: a record with its kind, name,
 * position or value, or nothing for events the engine doesn't take. No state is carried from one
 * event to the next here.
 */
#include "presentation/scene/WindowInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace torvane {
namespace {

using platform::engine::InputRecord;
using platform::render::InputEvent;

// Sets the kind alone and leaves other fields at their defaults, so a test shows just the fields
// that matter to it.
InputEvent Event(InputEvent::Kind kind) {
    InputEvent event;
    event.kind = kind;
    return event;
}

TEST(WindowInputTest, KeysControllersAndThePrimaryButtonPassThrough) {
    InputEvent key = Event(InputEvent::Kind::KeyDown);
    key.key = "D";
    auto record = WindowInput::Translate(key);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->kind, InputRecord::Kind::KeyDown);
    EXPECT_EQ(record->name, "D");

    InputEvent press = Event(InputEvent::Kind::PointerDown);
    press.position = {900.0f, 200.0f};
    record = WindowInput::Translate(press);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->kind, InputRecord::Kind::PointerDown);
    EXPECT_EQ(record->pointerId, 0) << "the mouse is finger 0";
    EXPECT_FLOAT_EQ(record->position.x, 900.0f);

    InputEvent button = Event(InputEvent::Kind::ControllerButtonUp);
    button.control = "a";
    record = WindowInput::Translate(button);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->kind, InputRecord::Kind::ControllerButtonUp);
    EXPECT_EQ(record->name, "a");
}

TEST(WindowInputTest, AnAxisOutsideItsTravelIsClampedAndANonNumberIsCentred) {
    const struct {
        float reported;
        float expected;
    } cases[] = {{0.25f, 0.25f},
                 {1.7f, 1.0f},
                 {-3.0f, -1.0f},
                 {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                 {std::numeric_limits<float>::infinity(), 0.0f}};
    // Clamping alone would turn infinity into 1, yet 0 is expected: a value that isn't finite
    // counts as a broken reading, not as full travel.
    for (const auto& c : cases) {
        InputEvent axis = Event(InputEvent::Kind::ControllerAxis);
        axis.control = "leftx";
        axis.value = c.reported;
        const auto record = WindowInput::Translate(axis);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->value, c.expected) << c.reported;
    }
}

TEST(WindowInputTest, WhatTheEngineHasNoUseForIsDropped) {
    InputEvent secondary = Event(InputEvent::Kind::PointerDown);
    secondary.pointerButton = 2;
    // A key event that is never given a key, so there is no name to put in a record.
    InputEvent unnamed = Event(InputEvent::Kind::KeyUp);
    for (const InputEvent& event : {Event(InputEvent::Kind::Text), Event(InputEvent::Kind::Wheel), Event(InputEvent::Kind::Resize),
                                    Event(InputEvent::Kind::Quit), secondary, unnamed}) {
        EXPECT_FALSE(WindowInput::Translate(event)) << static_cast<int>(event.kind);
    }
}

}  // namespace
}  // namespace torvane
