/*
 * Checks widgets that place or coordinate others: a grid that lays out its children, a fitter that
 * derives a size from an aspect ratio, and a group that keeps one toggle on. The layout tests set
 * up rectangles, draw, and only then read pixels and sizes, since drawing is what settles the
 * layout. The toggle test is one long sequence of clicks and setter calls that rely on the state
 * left by earlier ones.
 */
#include <gtest/gtest.h>

#include "platform/engine/core/Object.h"
#include "platform/engine/core/World.h"
#include "platform/render/InputEvent.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/RatioFitter.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/UiDrawFixture.h"

namespace torvane::platform::ui {
namespace {

using engine::Color;
using testing::kBlack;
using testing::kBlue;
using testing::kGreen;
using testing::kRed;

class LayoutWidgets : public testing::UiDrawing {};

TEST_F(LayoutWidgets, GridFillsRowsFromTheTopLeftInCellsOfOneSize) {
    // A 100 x 100 grid at (10, 10): cells of 30 x 20, 10 apart, padding 5 on the left and top.
    RectTransform& area = Place(canvas->root(), "Grid", 10, 10, 110, 110);
    auto* grid = area.entity()->AddComponent<GridLayoutGroup>();
    grid->cellSize = {30, 20};
    grid->spacing = {10, 10};
    grid->paddingLeft = 5;
    grid->paddingTop = 5;
    const Color colours[] = {Color::Red(), Color::Green(), Color::Blue(), Color::Red(), Color::Green()};
    // The boxes are made 1 x 1; the grid gives them their size and places.
    for (const Color colour : colours) Box(area, "Cell", colour, 0, 0, 1, 1);
    const auto image = Draw();
    // Flexible: (100 - 5 + 10) / 40 = 2 columns. Row 0 spans y 85..105, row 1 55..75, row 2 25..45.
    EXPECT_EQ(grid->ColumnCount(5), 2);
    // The last column needs no gap after it, which is why one spacing is added before dividing;
    // 105 / 40 = 2.6 is cut to 2. The columns span x 15 to 45 and 55 to 85.
    ExpectPixels(image, {{30, 95, kRed, "cell 0"},
                         {70, 95, kGreen, "cell 1"},
                         {30, 65, kBlue, "cell 2, second row"},
                         {70, 65, kRed, "cell 3"},
                         {30, 35, kGreen, "cell 4, third row"},
                         {70, 35, kBlack, "no sixth cell"},
                         {50, 95, kBlack, "spacing between columns"}});
    EXPECT_FLOAT_EQ(grid->preferredHeight(), 5 + 3 * 20 + 2 * 10);

    struct Case {
        GridLayoutGroup::Constraint constraint;
        int count;
        int expectedColumns;
    };
    // ColumnCount takes the number of cells. With a fixed row count the columns are rounded up so
    // that no cell is left over: 5 cells in 2 rows need 3 columns.
    for (const Case c : {Case{GridLayoutGroup::Constraint::FixedColumnCount, 3, 3}, Case{GridLayoutGroup::Constraint::FixedRowCount, 2, 3},
                         Case{GridLayoutGroup::Constraint::FixedRowCount, 5, 1}}) {
        grid->constraint = c.constraint;
        grid->constraintCount = c.count;
        EXPECT_EQ(grid->ColumnCount(5), c.expectedColumns) << c.count;
    }
}

TEST_F(LayoutWidgets, RatioFitterFitsOrCoversItsParent) {
    struct Case {
        RatioFitter::AspectMode mode;
        float ratio;
        float width, height;
    };
    // In a 100 x 60 parent.
    const Case cases[] = {
        {RatioFitter::AspectMode::FitInParent, 2.0f, 100, 50},        {RatioFitter::AspectMode::FitInParent, 1.0f, 60, 60},
        {RatioFitter::AspectMode::EnvelopeParent, 1.0f, 100, 100},    {RatioFitter::AspectMode::WidthControlsHeight, 4.0f, 40, 10},
        {RatioFitter::AspectMode::HeightControlsWidth, 0.5f, 15, 30},
    };
    // Fitting takes the largest size of the ratio inside the parent: at 2.0 the full width of 100
    // needs only 50 of the 60 high, while at 1.0 the height limits it to 60. Enveloping takes the
    // smallest size that covers the parent, so 100 x 100 exceeds its height.
    for (const Case& c : cases) {
        engine::World::Reset();
        canvas = Canvas::Create(kWidth, kHeight);
        RectTransform& parent = Place(canvas->root(), "Parent", 20, 20, 120, 80);
        // The starting size of 40 x 30 matters to the two modes where one side controls the other:
        // 40 / 4 = 10 high, and 30 * 0.5 = 15 wide.
        Image& picture = Box(parent, "Picture", Color::Blue(), 30, 15, 70, 45);
        auto* fitter = picture.entity()->AddComponent<RatioFitter>();
        fitter->aspectMode = c.mode;
        fitter->aspectRatio = c.ratio;
        const auto image = Draw();
        const Rect placed = picture.rectTransform().WorldRect();
        EXPECT_NEAR(placed.width, c.width, 1e-3f) << static_cast<int>(c.mode) << " " << c.ratio;
        EXPECT_NEAR(placed.height, c.height, 1e-3f) << static_cast<int>(c.mode) << " " << c.ratio;
        if (c.mode == RatioFitter::AspectMode::FitInParent && c.ratio == 2.0f) {
            // Centred in the parent: y 25..75.
            ExpectPixels(image,
                         {{70, 27, kBlue, "inside, bottom"}, {70, 22, kBlack, "below the fitted rectangle"}, {21, 50, kBlue, "left edge"}});
        }
    }
}

TEST_F(LayoutWidgets, ToggleGroupKeepsOneTabOn) {
    auto* tabs = Place(canvas->root(), "Tabs", 0, 0, 160, 40).entity()->AddComponent<ToggleGroup>();
    Toggle* toggles[3];
    Image* marks[3];
    for (int i = 0; i < 3; ++i) {
        Image& tab = Box(RectTransform::Of(*tabs->entity()), "Tab", Color::Black(), 10.0f + 50.0f * static_cast<float>(i), 0,
                         50.0f + 50.0f * static_cast<float>(i), 40);
        marks[i] = &Box(tab.rectTransform(), "Mark", Color::Green(), 10, 10, 30, 30);
        toggles[i] = tab.entity()->AddComponent<Toggle>();
        toggles[i]->graphic = marks[i];
        // The state is set before joining, so the group receives one toggle that is on and two
        // that are off.
        toggles[i]->SetIsOnWithoutNotify(i == 0);
        toggles[i]->SetGroup(tabs);
    }
    Toggle* announced = nullptr;
    tabs->onActiveChanged.Subscribe([&](Toggle* on) { announced = on; });
    EventSystem events(*canvas);
    const auto click = [&](float x) {
        render::InputEvent down;
        down.kind = render::InputEvent::Kind::PointerDown;
        down.position = {x, 20};
        events.Handle(down);
        // Releasing at the pressed position makes it a click. The tabs are 40 wide and 50 apart,
        // so x 80 is the middle of the second one, 60 to 100.
        render::InputEvent up = down;
        up.kind = render::InputEvent::Kind::PointerUp;
        events.Handle(up);
    };

    click(80);
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[1]->isOn());
    EXPECT_EQ(announced, toggles[1]);
    EXPECT_EQ(tabs->ActiveToggle(), toggles[1]);
    ExpectPixels(Draw(), {{30, 20, kBlack, "first tab's mark hidden"}, {80, 20, kGreen, "second tab's mark shown"}});

    click(80);
    EXPECT_TRUE(toggles[1]->isOn()) << "the tab that is on stays on when clicked again";
    tabs->allowSwitchOff = true;
    click(80);
    EXPECT_FALSE(tabs->AnyTogglesOn());

    toggles[2]->SetIsOn(true);
    // Disabling takes the toggle out of the group but keeps its on state, so turning the first one
    // on no longer switches it off.
    toggles[2]->entity()->SetActive(false);
    toggles[0]->SetIsOn(true);
    EXPECT_TRUE(toggles[2]->isOn()) << "a disabled toggle has left the group";
    EXPECT_EQ(tabs->toggles().size(), 2u);

    // A copy of the row is a group of its own copies, without the original's listeners.
    announced = nullptr;
    auto* copy = engine::Object::Instantiate(*tabs->entity(), canvas->transform())->GetComponent<ToggleGroup>();
    EXPECT_EQ(tabs->toggles().size(), 2u);
    // Element 1 is read below, so a wrong count has to stop the test. The copy of the disabled
    // third toggle does not join its group either, hence 2.
    ASSERT_EQ(copy->toggles().size(), 2u);
    for (const auto& toggle : copy->toggles()) EXPECT_EQ(toggle->group(), copy);
    // If the copy still shared the original's group or listeners, this would switch off the first
    // original toggle or set announced.
    copy->toggles()[1]->SetIsOn(true);
    EXPECT_EQ(announced, nullptr);
    EXPECT_TRUE(toggles[0]->isOn()) << "the original row is untouched";
}

}  // namespace
}  // namespace torvane::platform::ui
