/*
 * Sends pointer, text and key events into an event system and checks which widget reacts. The
 * fixture keeps one 400 x 300 canvas and one event system; tests place image rectangles on the
 * canvas, add widgets to them and drive them through small input helpers that end in Handle. The
 * order in which areas are created matters, since a later sibling lies on top. Frames run only
 * inside a drag, so a click has to take effect by the time Handle returns.
 */
#include "platform/ui/EventSystem.h"

#include <gtest/gtest.h>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "support/FreshWorld.h"

namespace torvane::platform::ui {
namespace {

using engine::Vector2;
using render::InputEvent;

class EventRouting : public testing::FreshWorld {
protected:
    void SetUp() override {
        FreshWorld::SetUp();
        canvas = Canvas::Create(400, 300);
        events = std::make_unique<EventSystem>(*canvas);
    }

    // An image (a raycast target) at a rectangle of screen pixels.
    engine::Entity& Area(RectTransform& parent, const char* name, Vector2 min, Vector2 max) {
        auto* object = engine::Entity::Create(name);
        object->transform()->SetParent(parent.transform(), false);
        RectTransform& rect = RectTransform::Of(*object);
        // With both anchors on one point the size delta is the full size, and with the pivot at
        // the bottom-left the world position is that corner. Min (100, 100) and max (200, 150)
        // thus give a size of 100 x 50 placed at (100, 100).
        rect.SetAnchors({0, 0}, {0, 0});
        rect.SetPivot({0, 0});
        rect.SetSizeDelta(max - min);
        rect.SetWorldPosition({min.x, min.y, 0});
        object->AddComponent<Image>();
        return *object;
    }

    void Pointer(InputEvent::Kind kind, Vector2 at) {
        InputEvent event;
        event.kind = kind;
        event.position = at;
        events->Handle(event);
    }
    void Click(Vector2 at) {
        Pointer(InputEvent::Kind::PointerDown, at);
        Pointer(InputEvent::Kind::PointerUp, at);
    }
    // A drag in steps, one frame after each.
    void Drag(Vector2 from, Vector2 to, int steps, double frame = 1.0 / 60.0) {
        Pointer(InputEvent::Kind::PointerDown, from);
        // Counting from 1 makes the first move a real step and puts the last one exactly on the
        // target, so the release adds no movement. From x 150 to 50 in 5 steps the moves are at
        // 130, 110, 90, 70 and 50.
        for (int i = 1; i <= steps; ++i) {
            Pointer(InputEvent::Kind::PointerMove, Vector2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)));
            engine::MainLoop::RunFrame(frame);
        }
        Pointer(InputEvent::Kind::PointerUp, to);
    }
    void Type(InputEvent::Kind kind, const char* key) {
        InputEvent event;
        event.kind = kind;
        event.key = key;
        events->Handle(event);
    }

    Canvas* canvas = nullptr;
    std::unique_ptr<EventSystem> events;
};

TEST_F(EventRouting, ClicksGoToTheTopmostReceiverAndOverlaysSwallowThem) {
    engine::Entity& buttonObject = Area(canvas->root(), "Button", {100, 100}, {200, 150});
    auto* button = buttonObject.AddComponent<Button>();
    // A label on the button is no raycast target: clicks pass to the button under it.
    auto* label = engine::Entity::Create("Label");
    label->transform()->SetParent(buttonObject.transform(), false);
    label->AddComponent<Text>()->SetText("Play");
    int clicks = 0;
    button->onClick.Subscribe([&] { ++clicks; });

    Click({150, 120});
    EXPECT_EQ(clicks, 1);
    Click({250, 120});
    EXPECT_EQ(clicks, 1) << "a click beside the button";
    // Press and release have to land on the same button to count as a click; x 250 is past its
    // right edge at 200.
    Pointer(InputEvent::Kind::PointerDown, {150, 120});
    Pointer(InputEvent::Kind::PointerUp, {250, 120});
    EXPECT_EQ(clicks, 1) << "released elsewhere: no click";

    // A full-screen blocker added later draws on top and takes the click.
    engine::Entity& blocker = Area(canvas->root(), "Blocker", {0, 0}, {400, 300});
    // Alpha changes only what is drawn: the image remains a raycast target.
    blocker.GetComponent<Image>()->SetAlpha(0.0f);
    Click({150, 120});
    EXPECT_EQ(clicks, 1) << "the transparent blocker swallows it";
    blocker.AddComponent<CanvasGroup>()->blocksRaycasts = false;
    Click({150, 120});
    EXPECT_EQ(clicks, 2) << "a group that blocks no raycasts lets it through";
    button->interactable = false;
    Click({150, 120});
    EXPECT_EQ(clicks, 2) << "not interactable";
}

TEST_F(EventRouting, DragFromAButtonScrollsTheListInsteadOfClicking) {
    engine::Entity& view = Area(canvas->root(), "View", {0, 0}, {200, 100});
    auto* scroll = view.AddComponent<ScrollRect>();
    scroll->vertical = false;
    // Content 600 wide in a view of 200 leaves 400 to scroll, so the expected shift of -80 stays
    // well between the ends at 0 and -400.
    engine::Entity& content = Area(*view.GetComponent<RectTransform>(), "Content", {0, 0}, {600, 100});
    scroll->content = content.GetComponent<RectTransform>();
    engine::Entity& card = Area(*content.GetComponent<RectTransform>(), "Card", {0, 0}, {100, 100});
    int clicks = 0;
    card.AddComponent<Button>()->onClick.Subscribe([&] { ++clicks; });

    Drag({150, 50}, {50, 50}, 5);
    EXPECT_EQ(clicks, 0);
    // The drag starts where the pointer crossed the threshold (the first 20 px step), so the
    // content follows the remaining 80.
    EXPECT_NEAR(scroll->content->anchoredPosition().x, -80.0f, 1e-3f) << "the content followed the finger";
    EXPECT_LT(scroll->velocity().x, 0.0f) << "released with a leftward speed";
    // The card spanned x 0 to 100; shifted by -80 it ends at x 20, the point clicked.
    Click({20, 50});
    EXPECT_EQ(clicks, 0) << "the card moved away from under the pointer";
}

TEST_F(EventRouting, SlidersTogglesAndInputFieldsAnswerThePointerAndKeys) {
    engine::Entity& sliderObject = Area(canvas->root(), "Slider", {0, 0}, {200, 20});
    auto* slider = sliderObject.AddComponent<Slider>();
    slider->SetRange(0, 10);
    slider->wholeNumbers = true;
    std::vector<float> values;
    slider->onValueChanged.Subscribe([&](float v) { values.push_back(v); });
    // The moves are at x 95 and 150. With whole numbers on, 95 / 200 of 10 = 4.75 becomes 5, and
    // 7.5 becomes 8.
    Drag({40, 10}, {150, 10}, 2);
    EXPECT_FLOAT_EQ(slider->value(), 8.0f) << "150 of 200 is 7.5, rounded";
    EXPECT_EQ(values.front(), 2.0f) << "the press set 40 / 200 of 10";
    // Minimum equals maximum, so the plain formula would divide 0 by 0.
    slider->SetRange(5, 5);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.0f) << "an empty range reads 0, not NaN";

    engine::Entity& toggleObject = Area(canvas->root(), "Toggle", {300, 0}, {340, 40});
    auto* toggle = toggleObject.AddComponent<Toggle>();
    bool lastValue = false;
    toggle->onValueChanged.Subscribe([&](bool on) { lastValue = on; });
    Click({320, 20});
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(lastValue);

    engine::Entity& fieldObject = Area(canvas->root(), "Field", {0, 200}, {300, 240});
    auto* field = fieldObject.AddComponent<InputField>();
    auto* label = engine::Entity::Create("Text");
    label->transform()->SetParent(fieldObject.transform(), false);
    field->textComponent = label->AddComponent<Text>();
    field->characterLimit = 5;
    // Returning 0 drops the typed character; others pass unchanged.
    field->onValidateInput = [](const std::string&, int, char32_t added) { return added == U'!' ? char32_t{0} : added; };
    std::string ended;
    field->onEndEdit.Subscribe([&](const std::string& text) { ended = text; });
    Type(InputEvent::Kind::Text, "ab");
    EXPECT_EQ(field->text(), "") << "typing before the field has the keyboard";
    Click({100, 220});
    EXPECT_TRUE(field->isFocused());
    Type(InputEvent::Kind::Text, "a!b\xC3\xA9");          // the validator refuses "!"
    Type(InputEvent::Kind::Text, "\xF0\x9F\x98\x80xyz");  // an emoji is two units: it fits in 5, then only "x"
    // The limit counts UTF-16 units: a, b and é take three and the emoji two, which fills all 5,
    // so nothing of xyz is accepted.
    EXPECT_EQ(field->text(), "ab\xC3\xA9\xF0\x9F\x98\x80");
    Type(InputEvent::Kind::KeyDown, "Backspace");
    EXPECT_EQ(field->text(), "ab\xC3\xA9") << "backspace takes the whole last character";
    EXPECT_EQ(field->textComponent->text(), field->text());
    // The press lands on the toggle placed earlier; losing the focus is what fires onEndEdit with
    // the final text.
    Click({320, 20});
    EXPECT_FALSE(field->isFocused()) << "a press elsewhere takes the keyboard away";
    EXPECT_EQ(ended, "ab\xC3\xA9");
}

TEST_F(EventRouting, AReceiverThatDestroysItselfOnClickEndsTheEventSafely) {
    engine::Entity& popup = Area(canvas->root(), "PopUp", {0, 0}, {100, 100});
    auto* close = popup.AddComponent<Button>();
    close->onClick.Subscribe([&popup] { engine::Object::DestroyImmediate(&popup); });
    // The first button's handler destroys the object while that button is still calling it. This
    // second button goes with it, so the event must not be passed on to a receiver that was found
    // before the click.
    popup.AddComponent<Button>();
    Click({50, 50});
    EXPECT_TRUE(canvas->RaycastAll({50, 50}).empty());
}

}  // namespace
}  // namespace torvane::platform::ui
