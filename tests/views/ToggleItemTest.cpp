/*
 * Checks a row of toggles by its drawn pixels and its texts, and a single toggle item by its texts
 * and objects. The fixture puts a three-item row on a canvas and loads the item template from the
 * project's own data folder. A press travels from a simulated click through the row's event to the
 * test, and the looks change once the test answers with a new model. Setup has to run before there
 * are items to draw or press.
 */
#include "views/MultipleToggleItem.h"

#include <gtest/gtest.h>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/services/Resources.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Text.h"
#include "support/Offscreen.h"
#include "views/ViewFixture.h"

namespace torvane::views {
namespace {

using platform::engine::Color;
using platform::engine::Color32;
using platform::engine::Entity;
using torvane::testing::Describe;
using torvane::testing::Near;
using torvane::testing::ScreenPixel;

// The background colours expected of an item that is on and of one that is off.
constexpr Color32 kOn{0x2F, 0x9E, 0x5B, 255};
constexpr Color32 kOff{0x4A, 0x55, 0x66, 255};
constexpr int kRowWidth = 400;

// Here "testing" is the nearest namespace of that name, torvane::views::testing, and not the one
// of GoogleTest.
class Toggles : public testing::ViewWorld {
protected:
    void SetUp() override {
        ViewWorld::SetUp();
        // This must follow the base set-up, which points the data folder at its own temporary
        // templates. The base tear-down clears the setting again.
        platform::engine::Resources::SetDataFolder(TORVANE_SOURCE_DIR "/data");
        // The base canvas is 200 wide, too narrow for a row of 360.
        canvas->SetScreenSize(kRowWidth, kHeight);
        // A row 360 x 48 at the bottom left: three items of 120 side by side.
        auto* rowObject = Entity::Create("Row");
        rowObject->transform()->SetParent(canvas->root().transform(), false);
        auto& rect = platform::ui::RectTransform::Of(*rowObject);
        rect.SetAnchors({0, 0}, {0, 0});
        rect.SetPivot({0, 0});
        rect.SetSizeDelta({360, 48});
        rowObject->AddComponent<platform::ui::HorizontalLayoutGroup>();
        auto* titleObject = Entity::Create("Title");
        titleObject->transform()->SetParent(canvas->root().transform(), false);
        title = titleObject->AddComponent<platform::ui::Text>();
        row = rowObject->AddComponent<MultipleToggleItem>();
        // The row's own rect is also the container for the items, so the layout group on it sets
        // them side by side.
        row->Bind(title, platform::ui::UiTemplate::LoadOrThrow("ToggleItem"), &rect);
    }
    // Item i is on when i equals `on`, so a value outside 0 to 2 gives a model with all three
    // items off.
    static MultipleToggleItemModel Model(const char* name, int on) {
        MultipleToggleItemModel model{name, {}};
        for (int i = 0; i < 3; ++i) model.Items.push_back({"option." + std::to_string(i), i == on});
        return model;
    }
    platform::render::PixelImage Draw(torvane::testing::Offscreen& offscreen) {
        offscreen.BeginFrame();
        // Each drawing starts from black, so a colour seen afterwards comes from this rendering
        // and not from an earlier one.
        offscreen.renderer().Clear(Color::Black(), true);
        canvas->Render(offscreen.renderer());
        return offscreen.EndFrame();
    }
    void ExpectLooks(const platform::render::PixelImage& image, std::initializer_list<Color32> looks) {
        int i = 0;
        for (const Color32 expected : looks) {
            // The samples lie at x = 4, 124 and 244, close to the lower left corner of each
            // 120-wide item and so away from its caption.
            const Color32 seen = ScreenPixel(image, 120 * i + 4, 2);
            EXPECT_TRUE(Near(seen, expected)) << "item " << i << ": " << Describe(seen);
            ++i;
        }
    }

    platform::ui::Text* title = nullptr;
    MultipleToggleItem* row = nullptr;
};

TEST_F(Toggles, APressReportsItsIndexAndOnlyTheOwnerChangesTheLooks) {
    auto offscreen = torvane::testing::Offscreen::Make(kRowWidth, kHeight);
    ASSERT_TRUE(offscreen);
    std::vector<int> pressed;
    row->OnTogglePressed.Subscribe([&](int index) { pressed.push_back(index); });
    row->Setup(Model("settings.steering", 0));
    ASSERT_EQ(row->items().size(), 3u);
    EXPECT_EQ(title->text(), "settings.steering") << "a key without a loaded table shows itself";
    EXPECT_EQ(row->items()[2]->entity()->GetComponentInChildren<platform::ui::Text>()->text(), "option.2");
    ExpectLooks(Draw(*offscreen), {kOn, kOff, kOff});

    // x = 180 is the middle of item 1, which spans 120 to 240. The looks must still show item 0 on
    // afterwards, since a press is only reported.
    ClickAt(180, 24);
    EXPECT_EQ(pressed, std::vector<int>{1});
    ExpectLooks(Draw(*offscreen), {kOn, kOff, kOff});
    row->SetEnabled(Model("settings.steering", 1));
    ExpectLooks(Draw(*offscreen), {kOff, kOn, kOff});

    // This model has item 2 on, yet item 1 keeps the looks: a repeated Setup brings the new title,
    // and the choice moves through SetEnabled.
    row->Setup(Model("settings.brakes", 2));
    EXPECT_EQ(title->text(), "settings.brakes");
    EXPECT_EQ(row->items().size(), 3u) << "a second set-up builds nothing more";
    ExpectLooks(Draw(*offscreen), {kOff, kOn, kOff});
}

TEST_F(Toggles, TitlesSetOnTheItemAreExactlyTheOnesThatShowTheCaption) {
    const auto instance = platform::ui::UiTemplate::LoadOrThrow("ToggleItem")->Instantiate(&canvas->root());
    // The extra label is added behind the template's children, so index 2 below still finds the
    // template's own label.
    auto* extra = Entity::Create("Extra");
    extra->transform()->SetParent(instance.root()->transform(), false);
    auto* extraLabel = extra->AddComponent<platform::ui::Text>();
    auto* item = instance.root()->AddComponent<ToggleItem>();
    item->SetTitles({extraLabel});
    item->Setup({"caption", true});
    EXPECT_EQ(extraLabel->text(), "caption");
    EXPECT_EQ(instance.Object("_on").activeSelf(), true);
    EXPECT_EQ(instance.root()->transform()->GetChild(2)->entity()->GetComponent<platform::ui::Text>()->text(), "")
        << "the template's own label is not among the titles set";
}

}  // namespace
}  // namespace torvane::views
