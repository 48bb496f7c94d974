/*
 * Checks that keys, controller buttons and the stick move a single focus between buttons and press
 * the focused one. The fixture lays out five buttons, recolours them whenever the navigator
 * reports a change and records presses as a string of names. The first test feeds input through
 * the event system, which hands it to the navigator; the second calls the navigator directly. Both
 * carry the focus from step to step, so the order of steps matters.
 */
#include "platform/ui/FocusNavigator.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiDrawFixture.h"

namespace torvane::platform::ui {
namespace {

using Kind = render::InputEvent::Kind;
using testing::kGreen;
using testing::kRed;

render::InputEvent Key(const char* key) {
    render::InputEvent event;
    event.kind = Kind::KeyDown;
    event.key = key;
    return event;
}

render::InputEvent Pad(const char* button) {
    render::InputEvent event;
    event.kind = Kind::ControllerButtonDown;
    event.control = button;
    return event;
}

render::InputEvent Stick(const char* axis, float value) {
    render::InputEvent event;
    event.kind = Kind::ControllerAxis;
    event.control = axis;
    event.value = value;
    return event;
}

// Five buttons, 30 x 20:    A (20, 80)  B (70, 80)  C (120, 80)
//                           D (20, 20)        E (90, 20)
// The focused one shows green, the others red.
class FocusNavigation : public testing::UiDrawing {
protected:
    struct Vector2Pair {
        float x, y;
    };

    void SetUp() override {
        UiDrawing::SetUp();
        const std::pair<const char*, Vector2Pair> layout[] = {
            {"A", {20, 80}}, {"B", {70, 80}}, {"C", {120, 80}}, {"D", {20, 20}}, {"E", {90, 20}}};
        for (const auto& [name, at] : layout) {
            Image& image = Box(canvas->root(), name, engine::Color::Red(), at.x, at.y, at.x + 30, at.y + 20);
            buttons[name] = image.entity()->AddComponent<Button>();
            // The lambda owns a copy of the name, since the click comes long after the loop
            // variable is gone.
            buttons[name]->onClick.Subscribe([this, name = std::string(name)] { pressed += name; });
        }
        navigator = std::make_unique<FocusNavigator>(*canvas);
        navigator->onFocusChanged.Subscribe([this](engine::Behaviour* focused) {
            for (const auto& [name, button] : buttons) {
                // Recolouring the whole set on a change also turns the previously focused button
                // red again; a null focus leaves them all red.
                button->GetComponent<Image>()->SetColor(button == focused ? engine::Color::Green() : engine::Color::Red());
            }
        });
        events = std::make_unique<EventSystem>(*canvas);
        events->focusNavigator = navigator.get();
    }

    std::string Focused() const {
        for (const auto& [name, button] : buttons) {
            if (button == navigator->focused()) return name;
        }
        return "none";
    }

    std::map<std::string, Button*> buttons;
    // The event system is given a raw pointer to the navigator. Members are destroyed in reverse
    // order, so declaring the navigator first lets it outlive the event system.
    std::unique_ptr<FocusNavigator> navigator;
    std::unique_ptr<EventSystem> events;
    std::string pressed;
};

TEST_F(FocusNavigation, ArrowKeysAndTheControllerMoveTheFocusToTheWidgetInThatDirection) {
    // A row starts from the focus the row before left. Going down from C, whose centre is (135,
    // 90), E at (105, 30) is 30 to the side and D at (35, 30) is 100. The stick moves the focus
    // once when pushed and must come back near the middle before it can do so again: 0.9 after 0.8
    // does nothing, and 0.1 re-arms it.
    const struct {
        render::InputEvent event;
        const char* focused;
        const char* what;
    } steps[] = {
        {Key("Down"), "A", "the first move focuses the top-left widget"},
        {Key("Right"), "B", "right of A"},
        {Key("Right"), "C", "right of B"},
        {Key("Down"), "E", "below C: E is ahead, D too far across"},
        {Key("Left"), "D", "left of E"},
        {Key("Up"), "A", "straight above D"},
        {Key("Up"), "A", "nothing above: the focus stays"},
        {Pad("dpright"), "B", "the d-pad"},
        {Stick("leftx", 0.8f), "C", "the stick pushed right"},
        {Stick("leftx", 0.9f), "C", "held: no second move"},
        {Stick("leftx", 0.1f), "C", "let go"},
        {Stick("lefty", 0.8f), "E", "pushed down (the stick's y counts downward)"},
    };
    for (const auto& step : steps) {
        events->Handle(step.event);
        EXPECT_EQ(Focused(), step.focused) << step.what;
    }
    ExpectPixels(Draw(), {{105, 30, kGreen, "E shows the focus"}, {35, 90, kRed, "A does not"}});

    events->Handle(Pad("a"));
    events->Handle(Key("Return"));
    EXPECT_EQ(pressed, "EE") << "A on the controller and Return press the focused button";
}

TEST_F(FocusNavigation, WidgetsThatCannotBeUsedAreSkipped) {
    navigator->Focus(buttons["A"]);
    buttons["B"]->interactable = false;
    EXPECT_TRUE(navigator->Move(FocusNavigator::Direction::Right));
    EXPECT_EQ(Focused(), "C") << "a button that is not interactable is passed over";

    // D is still usable and 60 lower, but 100 to the side, too far to count as below C.
    buttons["E"]->entity()->AddComponent<CanvasGroup>()->interactable = false;
    EXPECT_FALSE(navigator->Move(FocusNavigator::Direction::Down)) << "nothing usable below C";

    // With C inactive there is no place to start from, so the move to the right yields the first
    // button, A, and not a neighbour of C.
    buttons["C"]->entity()->SetActive(false);
    EXPECT_TRUE(navigator->Move(FocusNavigator::Direction::Right));
    EXPECT_EQ(Focused(), "A") << "a focused widget that went away gives the focus back to the first one";
    EXPECT_TRUE(navigator->Submit());
    EXPECT_EQ(pressed, "A");
}

}  // namespace
}  // namespace torvane::platform::ui
