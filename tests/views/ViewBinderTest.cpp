/*
 * Checks how a view's fields are filled from a template's named references, and how event
 * subscriptions are dropped. The binder tests load a small template from a temporary folder, chain
 * the bindings on its instance and finish with Check, which reports the failures gathered on the
 * way. The subscription test needs no template: it raises two events before and after Clear and
 * lets one of them die first.
 */
#include "views/ViewBinder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/engine/services/Resources.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "support/FreshWorld.h"
#include "support/TempFolder.h"
#include "views/EventHandles.h"

namespace torvane::views {
namespace {

using platform::engine::Entity;
using platform::ui::Text;

class ViewBinderTest : public torvane::testing::FreshWorld {
protected:
    void SetUp() override {
        FreshWorld::SetUp();
        std::filesystem::create_directories(data.Path() / "ui");
        // The panel deliberately has no Text, which the failing bindings rely on. The stream is a
        // temporary, so the file is closed at the end of this statement and can be loaded right
        // after.
        std::ofstream(data.Path() / "ui" / "Bound.json") << R"({"name": "Bound", "refs": {"_title": "Title", "_panel": "Panel"},
            "components": [{"type": "RectTransform"}],
            "children": [{"name": "Title", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
                         {"name": "Panel", "components": [{"type": "RectTransform"}]}]})";
        platform::engine::Resources::SetDataFolder(data.Path());
        canvas = platform::ui::Canvas::Create(200, 100);
        made = platform::ui::UiTemplate::LoadOrThrow("Bound")->Instantiate(&canvas->root());
    }
    void TearDown() override {
        // The data folder setting is cleared while the temporary folder still exists, as members
        // are destroyed after the tear-down.
        platform::engine::Resources::SetDataFolder({});
        FreshWorld::TearDown();
    }

    torvane::testing::TempFolder data;
    platform::ui::Canvas* canvas = nullptr;
    platform::ui::UiInstance made;
};

TEST_F(ViewBinderTest, BindsObjectsAndComponentsAndLeavesAbsentOptionalsNull) {
    Text* title = nullptr;
    Entity* panel = nullptr;
    // Starts out non-null, so that finding null afterwards proves that Optional wrote to it.
    Text* subtitle = &made.Get<Text>("_title");
    ViewBinder(made).Bind("_title", title).Bind("_panel", panel).Optional("_subtitle", subtitle).Check();
    EXPECT_EQ(title, &made.Get<Text>("_title"));
    EXPECT_EQ(panel, &made.Object("_panel"));
    EXPECT_EQ(subtitle, nullptr);
}

TEST_F(ViewBinderTest, CheckNamesTheTemplateAndEveryReferenceThatFails) {
    Text* panelText = nullptr;
    Entity* close = nullptr;
    Text* optionalButBare = nullptr;
    ViewBinder binder(made);
    // None of these calls throws. The problems are collected, so that one Check can name them
    // together.
    binder.Bind("_panel", panelText).Bind("_close", close).Optional("_panel", optionalButBare);
    try {
        binder.Check();
        FAIL() << "a template behind its class binds";
    } catch (const std::runtime_error& failure) {
        const std::string message = failure.what();
        EXPECT_NE(message.find("UI template \"Bound\""), std::string::npos) << message;
        EXPECT_NE(message.find("reference \"_panel\" has no Text"), std::string::npos) << message;
        EXPECT_NE(message.find("no reference \"_close\""), std::string::npos) << message;
    }
    // The three are the panel's missing Text, the unknown reference, and the missing Text once
    // more through Optional.
    EXPECT_EQ(binder.problems().size(), 3u) << "an optional reference that is there must still have its component";
}

TEST(EventHandles, ClearDropsEveryHandlerAndLeavesTheEventOfAGoneOwnerAlone) {
    platform::engine::Event<> lasting;
    auto owner = std::make_shared<platform::engine::Event<int>>();
    int heard = 0;
    {
        // The inner block makes the handles go away before the lasting event is raised for the
        // last time.
        EventHandles handles;
        handles.Subscribe(lasting, [&] { ++heard; });
        // The owner is passed next to its event so that the handles can tell later whether the
        // event still exists. Here the event is its own owner.
        handles.Subscribe(owner, *owner, [&](int) { ++heard; });
        lasting.Invoke();
        owner->Invoke(1);
        EXPECT_EQ(heard, 2);
        handles.Clear();
        EXPECT_EQ(lasting.Count(), 0u);
        EXPECT_EQ(owner->Count(), 0u);

        // Handles can be used again after Clear. This subscription is still held when the owner
        // goes, so the end of the block has to cope with an event that no longer exists.
        handles.Subscribe(owner, *owner, [&](int) { ++heard; });
        owner.reset();
    }
    lasting.Invoke();
    EXPECT_EQ(heard, 2) << "nothing is heard after Clear, and the gone owner's event was not touched";
}

}  // namespace
}  // namespace torvane::views
