/*
 * Checks the view components as templates use them: created by type name, filled from JSON fields
 * and then run. Each test writes its templates into a sandbox data folder, loads them through
 * UiTemplate and instantiates them, and then reads components back through the template's
 * references. Faulty fields must already fail at loading, with a message that leads to the spot.
 * Two tests go on to live behaviour, one with labels that follow the loaded language and one with
 * a fade that is compared by pixel.
 */
#include "views/ViewComponents.h"

#include <gtest/gtest.h>
#include <string>

#include "foundation/text/LocalizationManager.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTemplate.h"
#include "support/FoundationSandbox.h"
#include "support/LogCapture.h"
#include "support/Offscreen.h"
#include "views/LocalizedLabel.h"
#include "views/MultipleToggleItem.h"
#include "views/SafeAreaFitter.h"
#include "views/SnapScroll.h"
#include "views/ToggleItem.h"
#include "views/UiTweens.h"
#include "views/effects/CustomGradientEffect.h"
#include "views/effects/VertexColorEffect.h"

namespace torvane::views {
namespace {

using platform::engine::Color;
using platform::ui::UiTemplate;

// The leading colons are needed: inside this namespace a plain "testing" would find
// torvane::testing before GoogleTest's.
class ViewComponents : public ::testing::Test {
protected:
    void SetUp() override {
        // The world is shared state, so it is reset on both sides of a test and no entity is
        // carried from one to the next.
        platform::engine::World::Reset();
        // Templates name their components by type, so the types have to be registered before a
        // test loads anything.
        RegisterViewComponents();
    }
    void TearDown() override { platform::engine::World::Reset(); }
    // The file name is the name under which UiTemplate::Load and the references between templates
    // find the layout.
    void Write(const std::string& name, const std::string& text) {
        torvane::testing::FoundationSandbox::Write(sandbox.DataFolder() / "ui" / (name + ".json"), text);
    }

    torvane::testing::FoundationSandbox sandbox;
};

TEST_F(ViewComponents, EveryFrameworkBehaviourCanBePlacedInATemplate) {
    // This has to be on disk before "Kit" is loaded, which names it twice: as the item template of
    // the toggle row and as the template of a child.
    Write(
        "KitToggle",
        R"({"name": "KitToggle", "refs": {"_on": "On", "_off": "Off"}, "components": [{"type": "Button"}, {"type": "ToggleItem", "fields": {"_on": "On", "_off": "Off"}}],
      "children": [{"name": "On"}, {"name": "Off"}, {"name": "Label", "components": [{"type": "Text"}]}]})");
    // Fields that point at objects give paths from the template's root, as in "Cards/Content". The
    // pulse object is inactive, so its four tweens are read as configured without having been
    // enabled.
    Write("Kit",
          R"({"name": "Kit", "refs": {"_snap": "Cards", "_safe": "Safe", "_pulse": "Pulse", "_options": "Options", "_toggle": "Single",
                                             "_gradient": "Gradient", "_colours": "Colours"},
      "children": [
        {"name": "Cards", "components": [{"type": "SnapScroll", "fields": {"content": "Cards/Content", "vertical": false, "snapSpeed": 6,
                                          "scaler": {"enabled": true, "threshHold": 300, "bigScale": 1.2, "smallScale": 0.8}}}],
         "children": [{"name": "Content", "components": [{"type": "HorizontalLayoutGroup"}]}]},
        {"name": "Safe", "components": [{"type": "SafeAreaFitter", "fields": {"top": {"enabled": true}, "left": {"enabled": true, "reverse": true}}}]},
        {"name": "Pulse", "active": false, "components": [{"type": "Image"},
          {"type": "TweenScale", "fields": {"tweenInfo": {"duration": 0.4, "easeType": "InOutSine", "loopType": "Yoyo", "numberOfLoops": -1,
                                                         "startScale": [1, 1, 1], "endScale": [1.1, 1.1, 1]}}},
          {"type": "TweenAlpha", "fields": {"tweenInfo": {"animationCurve": [[0, 0], [1, 1, 0, 0]], "startAlpha": 0.2}}},
          {"type": "TweenPosition", "fields": {"tweenInfo": {"start": [0, -20, 0], "end": [0, 0, 0]}}},
          {"type": "TweenRotation", "fields": {"tweenInfo": {"end": [0, 0, 90]}}}]},
        {"name": "Options", "components": [{"type": "MultipleToggleItem", "fields": {"_title": "Options/Title", "_content": "Options", "itemTemplate": "KitToggle"}}],
         "children": [{"name": "Title", "components": [{"type": "Text"}]}]},
        {"name": "Single", "template": "KitToggle"},
        {"name": "Gradient", "components": [{"type": "Image"},
          {"type": "CustomGradientEffect", "fields": {"GradientType": "Horizontal", "StartColor": "#FF0000", "EndColor": "#0000FF", "Offset": 0.25}},
          {"type": "GradientEffectAlpha", "fields": {"_topLeftColor": 10, "_multipleLines": true}},
          {"type": "ImageFillExtension", "fields": {"_topLeftOffset": [4, -4]}},
          {"type": "SetUv2Effect", "fields": {"_tiling": [2, 2]}},
          {"type": "SetUpHighlightAnimation", "fields": {"_direction": [0, 1], "_width": 0.3, "_fadeOnBothSides": true}}]},
        {"name": "Colours", "components": [{"type": "Image"}, {"type": "VertexColorEffect", "fields": {"_colors": ["#FF0000", [0, 1, 0, 1]]}}]},
        {"name": "Background", "components": [{"type": "Image"}, {"type": "BackgroundFader", "fields": {"imageBackground": "Background"}}]},
        {"name": "Model", "components": [{"type": "UIMeshRenderer"}, {"type": "UISkinnedMeshRenderer"}]},
        {"name": "Fade", "components": [{"type": "CanvasGroup"}, {"type": "FadeTransition", "fields": {"overlay": "Fade"}}]},
        {"name": "Caption", "components": [{"type": "Text"}, {"type": "LocalizedLabel", "fields": {"key": "kit.caption", "parameters": ["3"]}}]}
      ]})");
    // Load reports a failure by an empty result and fills in the text, so the assertion prints the
    // reason instead of going on to use a missing template.
    std::string error;
    const auto kit = UiTemplate::Load("Kit", error);
    ASSERT_TRUE(kit) << error;
    auto* canvas = platform::ui::Canvas::Create(400, 300);
    const auto instance = kit->Instantiate(&canvas->root());

    const auto& snap = instance.Get<SnapScroll>("_snap");
    EXPECT_FLOAT_EQ(snap.snapSpeed, 6.0f);
    EXPECT_FALSE(snap.vertical) << "the scroll view's own fields are read too";
    EXPECT_TRUE(snap.scaler.enabled);
    EXPECT_FLOAT_EQ(snap.scaler.smallScale, 0.8f);
    const auto& safe = instance.Get<SafeAreaFitter>("_safe");
    EXPECT_TRUE(safe.top.enabled);
    EXPECT_TRUE(safe.left.reverse);
    EXPECT_FALSE(safe.bottom.enabled);
    // Get picks a component by type from the object the reference names, so "_pulse" serves for
    // each of the tweens there. An inactive object is found as well.
    const auto& pulse = instance.Get<TweenScale>("_pulse");
    EXPECT_EQ(pulse.tweenInfo.easeType, platform::tween::Ease::InOutSine);
    EXPECT_EQ(pulse.tweenInfo.loopType, platform::tween::LoopType::Yoyo);
    EXPECT_EQ(pulse.tweenInfo.numberOfLoops, -1);
    EXPECT_FLOAT_EQ(pulse.tweenInfo.endScale.x, 1.1f);
    // The two keys are written in different forms, one with time and value and one with tangents
    // added, and both are read.
    EXPECT_EQ(instance.Get<TweenAlpha>("_pulse").tweenInfo.animationCurve.Keys().size(), 2u);
    EXPECT_EQ(instance.Get<TweenRotation>("_pulse").tweenInfo.end, platform::engine::Vector3(0, 0, 90));
    // Bottom left: StartColor (t clamped at 0), alpha from the per-line fade; top right: t = 0.75.
    const auto& gradient = instance.Get<platform::ui::Image>("_gradient").Vertices();
    ASSERT_EQ(gradient.size(), 4u);
    EXPECT_EQ(gradient[0].color, platform::engine::Color32(255, 0, 0, 10));
    // Blue at t = 0.75 is 255 * 0.75 = 191.25, stored as 191.
    EXPECT_EQ(gradient[2].color.b, 191);
    // The field keeps its full alpha of 255: the fade to 10 shows in the vertices and leaves the
    // component's setting as it was.
    EXPECT_EQ(instance.Get<CustomGradientEffect>("_gradient").StartColor, platform::engine::Color32(255, 0, 0, 255));
    // One colour is given as hex text and the other as four numbers, and both must arrive.
    EXPECT_EQ(instance.Get<VertexColorEffect>("_colours")._colors.size(), 2u);
    // No strings have been loaded in this test, so the label shows its key and the parameter has
    // nowhere to go.
    EXPECT_EQ(instance.root()->transform()->Find("Caption")->entity()->GetComponent<platform::ui::Text>()->text(), "kit.caption");

    // The toggle row builds its items from the template it names.
    auto& options = instance.Get<MultipleToggleItem>("_options");
    // Setup makes one item per entry, so two entries give two copies of "KitToggle". Their "On"
    // objects tell which one is chosen.
    options.Setup({"kit.options", {{"kit.low", true}, {"kit.high", false}}});
    ASSERT_EQ(options.items().size(), 2u);
    EXPECT_TRUE(options.items()[0]->transform()->Find("On")->entity()->activeSelf());
    EXPECT_FALSE(options.items()[1]->transform()->Find("On")->entity()->activeSelf());
    // Comes from the nested template, whose "On" and "Off" paths have to resolve inside the copy
    // and not from the root of "Kit".
    auto& single = instance.Get<ToggleItem>("_toggle");
    single.Set(false);
    EXPECT_TRUE(single.transform()->Find("Off")->entity()->activeSelf()) << "looks named in the template";
}

// Each case is a template with one fault. The message has to hold both the template's name and the
// words that point at the field, which are checked separately so that a failure shows which half
// is absent.
TEST_F(ViewComponents, TemplateErrorsNameTheTemplateAndTheField) {
    const struct {
        const char* name;
        const char* text;
        const char* fault;
    } cases[] = {
        {"BadEase", R"({"components": [{"type": "TweenAlpha", "fields": {"tweenInfo": {"easeType": "Wobble"}}}]})",
         "\"TweenAlpha\" on \"GameObject(Clone)\": \"easeType\" must be Unset or the name of an ease"},
        {"BadInfo", R"({"components": [{"type": "TweenScale", "fields": {"tweenInfo": 3}}]})", "\"tweenInfo\" must be an object"},
        {"BadLoop", R"({"components": [{"type": "TweenPosition", "fields": {"tweenInfo": {"loopType": "Bounce"}}}]})",
         "\"loopType\" must be one of Restart, Yoyo, Incremental"},
        {"BadScaler", R"({"components": [{"type": "SnapScroll", "fields": {"scaler": {"threshHold": 0}}}]})",
         "\"threshHold\" must be above 0"},
        {"BadItems", R"({"components": [{"type": "MultipleToggleItem", "fields": {"itemTemplate": "NoSuchItem"}}]})",
         "\"itemTemplate\" names a template that does not load: The UI template \"NoSuchItem\" is missing"},
        {"BadAlpha", R"({"components": [{"type": "Image"}, {"type": "GradientEffectAlpha", "fields": {"_topLeftColor": 300}}]})",
         "\"_topLeftColor\" must be an alpha from 0 to 255"},
        {"BadLabel", R"({"components": [{"type": "Text"}, {"type": "LocalizedLabel", "fields": {"parameters": "3"}}]})",
         "\"parameters\" must list texts"},
    };
    torvane::testing::LogCapture log;
    for (const auto& c : cases) {
        Write(c.name, c.text);
        std::string error;
        EXPECT_FALSE(UiTemplate::Load(c.name, error)) << c.name;
        EXPECT_NE(error.find(std::string("The UI template \"") + c.name + "\""), std::string::npos) << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.name << ": " << error;
    }
}

// Follows labels through the life of the strings: no manager, first load, change of language,
// change of parameters, and a change missed while hidden. The text is checked after each step,
// because the later steps build on the parameters and language that the earlier ones left behind.
TEST_F(ViewComponents, LocalizedLabelFollowsTheStringsLoaded) {
    using Oxbel::Modules::LocalizationManager;
    // The metadata lists the two languages whose string files are written next.
    torvane::testing::FoundationSandbox::Write(sandbox.DataFolder() / "Localization" / "localization_metadata.json",
                                               R"({"build_time_languages": ["en-US", "pt-BR"], "oxbel_i18n_version": "1"})");
    torvane::testing::FoundationSandbox::Write(sandbox.DataFolder() / "Localization" / "en-US.json", R"({"races.won": "{0} races won"})");
    torvane::testing::FoundationSandbox::Write(sandbox.DataFolder() / "Localization" / "pt-BR.json",
                                               R"({"races.won": "{0} corridas vencidas"})");
    // The placeholder text must never be seen below: the label replaces it with the key or with
    // the localized string. The object carries both a Text and a LocalizedLabel, so "_label" is
    // read as either.
    Write("WonLabel", R"({"name": "WonLabel", "refs": {"_label": ""},
      "components": [{"type": "Text", "fields": {"text": "placeholder"}}, {"type": "LocalizedLabel", "fields": {"key": "races.won", "parameters": ["7"]}}]})");
    std::string error;
    const auto layout = UiTemplate::Load("WonLabel", error);
    ASSERT_TRUE(layout) << error;

    {
        const auto orphan = layout->Instantiate(nullptr);
        EXPECT_EQ(orphan.Get<platform::ui::Text>("_label").text(), "races.won") << "without a manager the key shows";
    }
    // A plain label given its text before the strings have loaded takes them when they do.
    Write("PlainLabel", R"({"name": "PlainLabel", "refs": {"_label": ""}, "components": [{"type": "Text"}]})");
    const auto plainLayout = UiTemplate::Load("PlainLabel", error);
    ASSERT_TRUE(plainLayout) << error;
    const auto plain = plainLayout->Instantiate(nullptr);
    auto& early = plain.Get<platform::ui::Text>("_label");
    // Besides showing the key for now, this call ties the text to the key and its parameter, so
    // the broadcast further down can fill it in.
    ShowLocalized(early, "races.won", {"2"});
    EXPECT_EQ(early.text(), "races.won");

    // The manager is created this late on purpose, because the checks above need a time without
    // one.
    LocalizationManager manager;
    manager.Initialize("en-US");
    manager.LoadLanguageStrings();
    // Loading alone is not what the labels wait for. They take their new text on this message, so
    // it has to come after the strings are in.
    LocalizationManager::BroadcastStringsLoadedMessage();
    EXPECT_EQ(early.text(), "2 races won");
    // Instantiated after the broadcast, so this label has to look the strings up by itself when it
    // is enabled.
    const auto instance = layout->Instantiate(nullptr);
    const auto& label = instance.Get<platform::ui::Text>("_label");
    EXPECT_EQ(label.text(), "7 races won");

    // A change of language takes the same course: choose, load, then broadcast. The label keeps
    // its parameter of 7 and swaps the sentence around it.
    manager.SetPreferredLanguage("pt-BR", {});
    manager.LoadLanguageStrings();
    LocalizationManager::BroadcastStringsLoadedMessage();
    EXPECT_EQ(label.text(), "7 corridas vencidas");

    // New parameters show at once, without another broadcast.
    instance.Get<LocalizedLabel>("_label").SetParameters({"1"});
    EXPECT_EQ(label.text(), "1 corridas vencidas");
    // While inactive the label misses the broadcast and keeps its Portuguese text. Activating it
    // again must use the current language together with the last parameter set, 1.
    instance.root()->SetActive(false);
    manager.SetPreferredLanguage("en-US", {});
    manager.LoadLanguageStrings();
    LocalizationManager::BroadcastStringsLoadedMessage();
    EXPECT_EQ(label.text(), "1 corridas vencidas") << "a hidden label does not listen";
    instance.root()->SetActive(true);
    EXPECT_EQ(label.text(), "1 races won") << "and catches up when shown";
}

// Covers the whole way from a template's JSON to a pixel: the tween changes the image's alpha, and
// the canvas draws the image with it.
TEST_F(ViewComponents, ATweenFromATemplateFadesWhatIsDrawn) {
    // The panel starts inactive, so the fade begins when the test activates it. Its anchors span
    // the parent with no extra size, so it covers the canvas and the middle pixel is sure to lie
    // on it.
    Write("FadingPanel", R"({"name": "FadingPanel", "active": false,
      "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
                     {"type": "Image", "fields": {"color": "#FF0000"}},
                     {"type": "TweenAlpha", "fields": {"tweenInfo": {"duration": 1, "easeType": "Linear", "startAlpha": 0, "endAlpha": 1}}}]})");
    std::string error;
    const auto layout = UiTemplate::Load("FadingPanel", error);
    ASSERT_TRUE(layout) << error;
    auto offscreen = torvane::testing::Offscreen::Make(40, 30);
    ASSERT_TRUE(offscreen);
    // The canvas has the size of the offscreen target, so canvas points and pixels coincide.
    auto* canvas = platform::ui::Canvas::Create(40, 30);
    const auto instance = layout->Instantiate(&canvas->root());
    instance.root()->SetActive(true);
    // Two frames of 0.25 are half of the one-second linear fade, which leaves the alpha at 0.5.
    for (int frame = 0; frame < 2; ++frame) platform::engine::MainLoop::RunFrame(0.25);

    offscreen->BeginFrame();
    // Black beneath makes the sum simple: 0.5 * 255 of red is about 128. The tolerance of 4 takes
    // up rounding.
    offscreen->renderer().Clear(Color::Black(), true);
    canvas->Render(offscreen->renderer());
    const auto seen = torvane::testing::ScreenPixel(offscreen->EndFrame(), 20, 15);
    EXPECT_TRUE(torvane::testing::Near(seen, {128, 0, 0, 255}, 4)) << "half faded in over black: " << torvane::testing::Describe(seen);
}

}  // namespace
}  // namespace torvane::views
