/*
 * Checks that a long list creates just enough row objects to fill its viewport and binds them to
 * other items as it scrolls. The fixture writes a row template and a list template to a temporary
 * data folder; the test instantiates the list, moves its content and draws. Drawing comes before
 * each check of rows, bindings or pixels, so that the list has caught up with the scroll. Each
 * item's colour follows from its index modulo 3, which lets a single pixel tell which item a row
 * shows.
 */
#include "platform/ui/RecycledListView.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>

#include "platform/engine/services/Resources.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDrawFixture.h"
#include "support/TempFolder.h"

namespace torvane::platform::ui {
namespace {

using testing::kBlue;
using testing::kGreen;
using testing::kRed;

class RecycledList : public testing::UiDrawing {
protected:
    // Both templates must be on disk before a test loads the list. The ui directory is created
    // first because an ofstream does not create missing directories.
    void SetUp() override {
        UiDrawing::SetUp();
        std::filesystem::create_directories(folder.Path() / "ui");
        engine::Resources::SetDataFolder(folder.Path());
        Write("RecycledRow", R"({"name": "RecycledRow", "refs": {"_label": "Label"},
          "components": [{"type": "Image"}],
          "children": [{"name": "Label", "components": [{"type": "Text"}]}]})");
        // A 100 x 100 viewport at (20, 10), rows of 20.
        Write("RecycledList", R"({"name": "RecycledList",
          "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                                              "anchoredPosition": [20, 10], "sizeDelta": [100, 100]}},
                         {"type": "RectMask"},
                         {"type": "ScrollRect", "fields": {"content": "Content", "horizontal": false}},
                         {"type": "RecycledListView", "fields": {"rowTemplate": "RecycledRow", "rowHeight": 20}}],
          "children": [{"name": "Content", "components": [{"type": "RectTransform",
                         "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 0]}}]}]})");
    }
    // Runs before the folder member is destroyed, so the data folder is reset while the temporary
    // one still exists.
    void TearDown() override {
        engine::Resources::SetDataFolder({});
        UiDrawing::TearDown();
    }
    void Write(const std::string& name, const std::string& text) { std::ofstream(folder.Path() / "ui" / (name + ".json")) << text; }

    torvane::testing::TempFolder folder;
};

TEST_F(RecycledList, MakesOnlyTheRowsInViewAndReusesThemOnScroll) {
    std::string error;
    const auto layout = UiTemplate::Load("RecycledList", error);
    ASSERT_TRUE(layout) << error;
    const UiInstance instance = layout->Instantiate(&canvas->root());
    auto& list = *instance.root()->GetComponent<RecycledListView>();
    auto& scroll = *instance.root()->GetComponent<ScrollRect>();
    int binds = 0;
    const engine::Color colours[] = {engine::Color::Red(), engine::Color::Green(), engine::Color::Blue()};
    // Set before the item count, so that the first rows are bound through it too. It holds the
    // counter and the colours by reference and must not run once the test body has ended.
    list.bindRow = [&](const UiInstance& row, int index) {
        ++binds;
        row.root()->GetComponent<Image>()->SetColor(colours[index % 3]);
        row.Get<Text>("_label").SetText(std::to_string(index));
    };
    list.SetItemCount(200);

    // Rows 0..4 fill the viewport from its top (y 110 down to 10).
    auto image = Draw();
    EXPECT_EQ(list.rowsMade(), 5);
    EXPECT_EQ(binds, 5);
    ExpectPixels(image, {{70, 105, kRed, "row 0"}, {70, 85, kGreen, "row 1"}, {70, 15, kGreen, "row 4"}});
    EXPECT_EQ(RectTransform::Of(*scroll.content->entity()).rect().height, 200 * 20) << "the content spans the whole list";

    // Half a row down, six rows show in part.
    scroll.content->SetAnchoredPosition({0, 10});
    // The content hangs from its top edge, so a positive y lifts it: row 0 now spans y 100 to 120
    // and row 5 spans 0 to 20, both cut by the viewport's 10 to 110.
    image = Draw();
    EXPECT_EQ(list.rowsMade(), 6);
    ExpectPixels(image, {{70, 115, engine::Color32{0, 0, 0, 255}, "above the viewport, cut by its mask"},
                         {70, 105, kRed, "the lower half of row 0"},
                         {70, 12, kBlue, "the upper half of row 5"}});

    // Far down the list, rows of the same six show items 50 to 54.
    binds = 0;
    // 1000 / 20 = 50 rows lie above the view. The offset is a whole number of rows, so five are
    // enough and one of the six is left over.
    scroll.content->SetAnchoredPosition({0, 1000});
    image = Draw();
    EXPECT_EQ(list.rowsMade(), 6) << "no row is made for a scroll: rows that left the view are reused";
    EXPECT_EQ(binds, 5);
    ASSERT_TRUE(list.RowOf(50));
    EXPECT_FALSE(list.RowOf(0));
    EXPECT_EQ(list.RowOf(50)->Get<Text>("_label").text(), "50");
    ExpectPixels(image, {{70, 105, kBlue, "row 50 at the top"}, {70, 85, kRed, "row 51"}});

    // Scrolling to the last item stops at the end of the list.
    list.ScrollTo(199);
    Draw();
    // The largest offset is the content's height less the viewport's, 4000 - 100 = 3900, which
    // brings rows 195 to 199 into view.
    EXPECT_FLOAT_EQ(scroll.content->anchoredPosition().y, 200 * 20 - 100);
    EXPECT_TRUE(list.RowOf(199));
    EXPECT_TRUE(list.RowOf(195));
    EXPECT_EQ(list.rowsMade(), 6);

    // A shorter list releases the rows past its end and fills those left again.
    binds = 0;
    // Three rows are 60 high, less than the viewport. The offset of 3900 belonged to the long
    // list, so the test scrolls back to the start before it draws.
    list.SetItemCount(3);
    list.ScrollTo(0);
    Draw();
    EXPECT_TRUE(list.RowOf(2));
    EXPECT_FALSE(list.RowOf(3));
    EXPECT_EQ(binds, 3);
}

}  // namespace
}  // namespace torvane::platform::ui
