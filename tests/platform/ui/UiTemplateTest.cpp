/*
 * Writes JSON UI templates into a temporary data folder, loads them by name and checks either the
 * objects built from them or the error text a bad one gives. The fixture points the engine's
 * resource lookup at that folder, so a template has to be written before it is loaded. A loaded
 * template can be instantiated more than once, and the resulting instance looks up objects and
 * components by the names under "refs". The tests go from one self-contained template, through the
 * ways a template can be refused, to templates nested in other templates.
 */
#include "platform/ui/UiTemplate.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>

#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/services/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "support/FreshWorld.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace torvane::platform::ui {
namespace {

// The folder member is built before SetUp and destroyed after TearDown, so the resource setting is
// cleared while the directory object still exists.
class UiTemplates : public testing::FreshWorld {
protected:
    void SetUp() override {
        FreshWorld::SetUp();
        // An ofstream does not create missing directories, so without "ui" the templates written
        // by the tests would never reach the disk.
        std::filesystem::create_directories(folder.Path() / "ui");
        engine::Resources::SetDataFolder(folder.Path());
    }
    void TearDown() override {
        // The data folder is a static setting that would outlive this fixture and still name its
        // temporary directory in the next test.
        engine::Resources::SetDataFolder({});
        FreshWorld::TearDown();
    }
    // The stream is a temporary that closes at the end of the statement, so the whole text is on
    // disk before a following Load reads it.
    void Write(const std::string& name, const std::string& text) { std::ofstream(folder.Path() / "ui" / (name + ".json")) << text; }

    testing::TempFolder folder;
};

TEST_F(UiTemplates, InstancesBindTheirReferencesToTheirOwnObjects) {
    // Paths under "refs" start below the root object, so the button is "Panel/Ok" and not
    // "NestedPopUp/Panel/Ok". Header and Content list no components at all, and Title lists no
    // RectTransform, which the check for a rectangle on Title relies on.
    Write("NestedPopUp", R"({
      "name": "NestedPopUp",
      "refs": {"_title": "Panel/Header/Title", "_ok": "Panel/Ok", "_list": "Panel/List", "_root": ""},
      "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}],
      "children": [{"name": "Panel",
        "components": [{"type": "RectTransform", "fields": {"anchorMin": [0.25, 0.1], "anchorMax": [0.75, 0.9], "pivot": [0, 1], "sizeDelta": [0, 0]}},
                       {"type": "Image", "fields": {"color": "#203040"}}],
        "children": [
          {"name": "Header", "children": [{"name": "Title", "components": [{"type": "Text", "fields": {"text": "Hello", "fontSize": 30, "horizontal": "Center"}}]}]},
          {"name": "Ok", "components": [{"type": "RectTransform", "fields": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "sizeDelta": [80, 30], "anchoredPosition": [-10, 10]}},
                                        {"type": "Image"}, {"type": "Button"}]},
          {"name": "List", "components": [{"type": "ScrollRect", "fields": {"content": "Panel/List/Content", "vertical": false}}],
           "children": [{"name": "Content"}]}
        ]}]
    })");
    std::string error;
    const auto loaded = UiTemplate::Load("NestedPopUp", error);
    ASSERT_TRUE(loaded) << error;
    // The canvas is 400 x 200 so that the anchors give round numbers, and both copies hang under
    // the same root to show that their references still stay apart.
    Canvas* canvas = Canvas::Create(400, 200);
    const UiInstance first = loaded->Instantiate(&canvas->root());
    const UiInstance second = loaded->Instantiate(&canvas->root());

    EXPECT_EQ(first.Get<Text>("_title").text(), "Hello");
    EXPECT_EQ(&first.Object("_root"), first.root());
    EXPECT_NE(&first.Object("_ok"), &second.Object("_ok"));
    // The "content" path is written from the template's root, "Panel/List/Content", although the
    // field belongs to List itself. It has to end at the first child of this copy's List.
    EXPECT_EQ(first.Get<ScrollRect>("_list").content.Get(), first.Object("_list").transform()->GetChild(0)->GetComponent<RectTransform>())
        << "a field naming an object of the template points into the same copy";
    // The panel spans x 100..300 and y 20..180 of the 400 x 200 screen; Ok sits 10 in from its bottom right.
    const Rect ok = first.Get<RectTransform>("_ok").WorldRect();
    // Ok's pivot (1, 0) is its bottom right corner, placed 10 left of the panel's right edge: 300
    // - 10 = 290. Its width of 80 then puts the left edge at 210, and the bottom is at 20 + 10 =
    // 30.
    EXPECT_NEAR(ok.x, 300 - 10 - 80, 1e-3f);
    EXPECT_NEAR(ok.y, 20 + 10, 1e-3f);
    EXPECT_TRUE(first.Object("_title").GetComponent<RectTransform>()) << "every object has a rectangle";
    EXPECT_THROW((void)first.Object("_missing"), std::logic_error);
    // A plain try block is used because the message is inspected too: it must name the template.
    // Title exists but carries a Text and no Button, so this is a different failure from an
    // unknown reference name.
    try {
        (void)first.Get<Button>("_title");
        FAIL() << "a reference without the component";
    } catch (const std::logic_error& fault) {
        EXPECT_NE(std::string(fault.what()).find("NestedPopUp"), std::string::npos) << fault.what();
    }
}

TEST_F(UiTemplates, AMissingOrMalformedTemplateIsAnErrorNamingIt) {
    // The name serves as file name, as argument to Load and as the quoted text expected in the
    // error. The fault is only a fragment of the message, so the wording around it may change
    // freely.
    const struct {
        const char* name;
        const char* text;  // null: no file
        const char* fault;
    } cases[] = {
        {"NoSuchView", nullptr, "is missing"},
        {"BrokenJson", "{\"name\": ", "malformed JSON"},
        {"UnknownPart", R"({"children": [{"name": "A", "components": [{"type": "Sparkle"}]}]})", "unknown component \"Sparkle\""},
        {"BadField", R"({"components": [{"type": "RectTransform", "fields": {"anchorMin": "left"}}]})",
         "\"anchorMin\" must be two numbers"},
        {"BadChoice", R"({"components": [{"type": "Text", "fields": {"horizontal": "Sideways"}}]})", "\"horizontal\" must be one of"},
        {"LostReference", R"({"refs": {"_title": "Panel/Title"}, "children": [{"name": "Panel"}]})",
         "reference \"_title\" names no object"},
        {"LostFieldTarget", R"({"components": [{"type": "ScrollRect", "fields": {"content": "Nope"}}]})", "\"content\" names no object"},
        {"BadRefs", R"({"refs": ["_title"]})", "\"refs\" must map names"},
        {"NestsAMissingOne", R"({"name": "NestsAMissingOne", "children": [{"name": "Row", "template": "NoSuchRow"}]})",
         "\"NestsAMissingOne/Row\" names the template \"NoSuchRow\""},
        {"NestsItself", R"({"name": "NestsItself", "children": [{"name": "Again", "template": "NestsItself"}]})", "contains itself"},
        {"BadTemplateName", R"({"children": [{"name": "Row", "template": 3}]})", "\"template\" must be the name"},
        {"BadGrid", R"({"children": [{"name": "Grid", "components": [{"type": "GridLayoutGroup", "fields": {"constraintCount": 0}}]}]})",
         "\"GridLayoutGroup\" on \"Grid\": \"constraintCount\" must be 1 or more"},
        {"BadAspect", R"({"components": [{"type": "RatioFitter", "fields": {"aspectMode": "Squash"}}]})", "\"aspectMode\" must be one of"},
        {"BadRowTemplate", R"({"components": [{"type": "RecycledListView", "fields": {"rowTemplate": "NoSuchRow"}}]})",
         "\"rowTemplate\" names a template that does not load: The UI template \"NoSuchRow\" is missing"},
        {"BadTrack",
         R"({"components": [{"type": "UiAnimation", "fields": {"tracks": [{"target": "", "property": "glow", "keys": [[0, 1]]}]}}]})",
         "\"tracks\"[0].\"property\" must be one of alpha"},
        {"BadEvent", R"({"components": [{"type": "UiAnimation", "fields": {"events": [{"time": -1, "name": "Open"}]}}]})",
         "\"events\"[0] must be"},
        {"LostToggleGroup", R"({"components": [{"type": "Toggle", "fields": {"group": "Tabs"}}]})", "\"group\" names no object"},
    };
    testing::LogCapture log;
    for (const auto& c : cases) {
        if (c.text) Write(c.name, c.text);
        // A new string for each case keeps an earlier message from satisfying the searches below.
        std::string error;
        EXPECT_FALSE(UiTemplate::Load(c.name, error)) << c.name;
        // Some templates, such as BadField, have no "name" key, yet the error must still quote the
        // name that was asked for.
        EXPECT_NE(error.find(std::string("\"") + c.name + "\""), std::string::npos) << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.name << ": " << error;
    }
    EXPECT_THROW(UiTemplate::LoadOrThrow("NoSuchView"), std::runtime_error);
    // Nothing in this test instantiates a template, so a rectangle found here could only have been
    // left by the loading checks.
    EXPECT_TRUE(engine::Object::FindAllOfType<RectTransform>(true).empty()) << "checking a template leaves nothing behind";
}

TEST_F(UiTemplates, AnObjectCanBeACopyOfAnotherTemplateWithItsOwnFields) {
    // The toggle's "graphic" path is relative to the row's own root, which stops being the
    // outermost root once the row is nested.
    Write("NestedRow", R"({"name": "NestedRow", "refs": {"_label": "Label"},
      "components": [{"type": "RectTransform", "fields": {"sizeDelta": [80, 20]}}, {"type": "Image", "fields": {"color": "#FF0000"}},
                     {"type": "Toggle", "fields": {"graphic": "Label"}}],
      "children": [{"name": "Label", "components": [{"type": "Text", "fields": {"text": "row"}}]}]})");
    // The reference "Rows/Second/Label" reaches into the nested copy: Label is declared in
    // NestedRow and not here. Second restates some components, adds a Button and a child, and is
    // inactive, while First takes the row unchanged.
    Write("NestedList", R"({"name": "NestedList", "refs": {"_second": "Rows/Second/Label"},
      "children": [{"name": "Rows", "children": [
        {"name": "First", "template": "NestedRow"},
        {"name": "Second", "template": "NestedRow", "active": false,
         "components": [{"type": "Image", "fields": {"color": "#00FF00"}}, {"type": "RectTransform", "fields": {"anchoredPosition": [0, -30]}},
                        {"type": "Button"}],
         "children": [{"name": "Badge"}]}]}]})");
    std::string error;
    const auto list = UiTemplate::Load("NestedList", error);
    ASSERT_TRUE(list) << error;
    const UiInstance instance = list->Instantiate(nullptr);
    engine::Transform* rows = instance.root()->transform()->Find("Rows");
    ASSERT_TRUE(rows);
    // An assertion that stops the test, since the two GetChild calls below need both rows.
    ASSERT_EQ(rows->childCount(), 2);
    auto* first = rows->GetChild(0)->entity();
    auto* second = rows->GetChild(1)->entity();
    // The name comes from the nesting object; the template's own name, "NestedRow", is replaced.
    EXPECT_EQ(first->name(), "First");
    EXPECT_EQ(first->GetComponent<Image>()->color(), engine::Color::Red());
    EXPECT_EQ(second->GetComponent<Image>()->color(), engine::Color::Green()) << "the nesting object's fields win";
    EXPECT_EQ(RectTransform::Of(*second).sizeDelta(), engine::Vector2(80, 20)) << "fields it does not set stay the template's";
    // Size and position live in one RectTransform but come from two files: 80 x 20 from NestedRow
    // and -30 from NestedList. Fields are therefore merged one by one; replacing the whole
    // component would lose the size.
    EXPECT_EQ(RectTransform::Of(*second).anchoredPosition(), engine::Vector2(0, -30));
    EXPECT_TRUE(second->GetComponent<Button>()) << "a component type the template lacks is added";
    EXPECT_FALSE(second->activeSelf());
    EXPECT_TRUE(second->transform()->Find("Badge")) << "its own children follow the template's";
    EXPECT_EQ(instance.Get<Text>("_second").text(), "row");
    // Seen from the outer root the label is at "Rows/Second/Label", so the plain "Label" has to be
    // resolved against the copied row.
    EXPECT_EQ(second->GetComponent<Toggle>()->graphic.Get(), second->transform()->Find("Label")->GetComponent<Text>())
        << "a path in the copied fields names an object of that copy";
}

}  // namespace
}  // namespace torvane::platform::ui
