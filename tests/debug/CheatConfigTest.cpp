/*
 * Builds one settings row from real widgets and uses it first as a number, then as an on/off
 * setting. Input reaches the row through the slider's change event, typed text or a direct call,
 * and the row then brings its value, the slider and the text field back in line. The exact value
 * is kept apart from the shown text, which has one decimal.
 */
#include "debug/CheatConfig.h"

#include <gtest/gtest.h>

#include "config/json/JsonMapping.h"
#include "config/tours/ConfigModeDataJson.h"
#include "platform/engine/core/Entity.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "support/FreshWorld.h"

namespace torvane {
namespace {

namespace ui = platform::ui;
using platform::engine::Entity;

template <class T>
T* Widget(const char* name) {
    // RectTransform::Of is called for its effect on the new object, as its result is dropped, and
    // it comes before T is added.
    auto* object = Entity::Create(name);
    ui::RectTransform::Of(*object);
    return object->AddComponent<T>();
}

class CheatConfigRow : public testing::FreshWorld {
protected:
    void SetUp() override {
        FreshWorld::SetUp();
        floatGroup = Entity::Create("Float");
        toggleGroup = Entity::Create("Toggle");
        slider = Widget<ui::Slider>("Slider");
        field = Widget<ui::InputField>("Field");
        name = Widget<ui::Text>("Name");
        mark = Widget<ui::Image>("Mark");
        row = Entity::Create("Row")->AddComponent<CheatConfig>();
        row->SetWidgets({slider, field, name, mark, floatGroup, toggleGroup});
        // The test wires the slider to the row itself, after SetWidgets, so SliderUpdated finds
        // its widgets in place.
        slider->onValueChanged.Subscribe([this](float value) { row->SliderUpdated(value); });
        // The current trackAssist is false and its default true, so a reset to the default can be
        // told from a value left alone.
        config = std::make_shared<ConfigData>(ReadJsonText<ConfigData>(
            R"({"savedId":"camMin","displayName":"Camera distance","min":0,"max":20,"defaultValue":5.5,"trackAssist":false,"defaultTrackAssist":true})"));
    }

    Entity* floatGroup = nullptr;
    Entity* toggleGroup = nullptr;
    ui::Slider* slider = nullptr;
    ui::InputField* field = nullptr;
    ui::Text* name = nullptr;
    ui::Image* mark = nullptr;
    CheatConfig* row = nullptr;
    std::shared_ptr<ConfigData> config;
};

TEST_F(CheatConfigRow, NumberShowsOneDecimalWhileKeepingTheExactValue) {
    row->Setup(config, 12.34f);
    EXPECT_TRUE(floatGroup->activeSelf());
    EXPECT_FALSE(toggleGroup->activeSelf());
    EXPECT_EQ(name->text(), "Camera distance");
    EXPECT_EQ(slider->minValue(), 0.0f);
    EXPECT_EQ(slider->maxValue(), 20.0f);
    EXPECT_FLOAT_EQ(slider->value(), 12.34f);
    EXPECT_FLOAT_EQ(row->Value(), 12.34f);
    EXPECT_EQ(field->text(), "12.3");

    // Goes through the change event into SliderUpdated. The number 7.25 is exact in binary, so
    // this is a true tie and the even digit 2 is shown.
    slider->SetValue(7.25f);
    EXPECT_FLOAT_EQ(row->Value(), 7.25f);
    EXPECT_EQ(field->text(), "7.2") << "halves round to even in the one-decimal form";

    row->SetValueToDefault();
    EXPECT_FLOAT_EQ(row->Value(), 5.5f);
    EXPECT_FLOAT_EQ(slider->value(), 5.5f);
    EXPECT_EQ(field->text(), "5.5");
    EXPECT_TRUE(row->ValueBool()) << "the default on/off value is the record's track-assist default";
    EXPECT_TRUE(mark->enabled());
}

// The cases build on each other: 4.56 is accepted first, and each rejected text must then leave
// that value and put "4.6" back in the field. "7.5x" is refused as a whole rather than read as
// 7.5, and nan and inf are refused although number parsers commonly accept them.
TEST_F(CheatConfigRow, TypedTextChangesTheValueOnlyWhenItIsANumber) {
    row->Setup(config, 3.0f);
    struct Case {
        const char* typed;
        float value;
        const char* shown;
    };
    for (const Case& c : {Case{"4.56", 4.56f, "4.6"}, Case{"abc", 4.56f, "4.6"}, Case{"7.5x", 4.56f, "4.6"}, Case{"", 4.56f, "4.6"},
                          Case{"nan", 4.56f, "4.6"}, Case{"inf", 4.56f, "4.6"}, Case{"-2", -2.0f, "-2.0"}}) {
        row->InputFieldEdited(c.typed);
        EXPECT_FLOAT_EQ(row->Value(), c.value) << "typed \"" << c.typed << "\"";
        EXPECT_EQ(field->text(), c.shown) << "typed \"" << c.typed << "\"";
    }
    // Typing -2 goes below the minimum of 0. The slider stops at 0, but the row keeps -2, so the
    // slider's own change must not be written back over the typed value.
    EXPECT_EQ(slider->value(), 0.0f) << "the slider holds the value within its range";
}

TEST_F(CheatConfigRow, OnOffSettingShowsItsCheckMarkExactlyWhenOn) {
    // The bool argument selects the on/off form of Setup, so the toggle group is shown in place of
    // the number group.
    row->Setup(config, false);
    EXPECT_FALSE(floatGroup->activeSelf());
    EXPECT_TRUE(toggleGroup->activeSelf());
    EXPECT_EQ(name->text(), "Camera distance");
    EXPECT_FALSE(mark->enabled());
    row->UpdateToggle();
    EXPECT_TRUE(row->ValueBool());
    EXPECT_TRUE(mark->enabled());
    row->UpdateToggle();
    EXPECT_FALSE(mark->enabled());
}

}  // namespace
}  // namespace torvane
