/*
 * Checks where rectangles land on screen, first from anchors, offsets and pivots alone, then when
 * layout groups place the children and a content size fitter sizes the parent. Each test builds a
 * small tree under a new canvas, changes it through setters or component fields, and compares the
 * result with sums worked out by hand. Coordinates grow right and up from the bottom left. World
 * rectangles are in screen pixels, which equal canvas units where the scale is 1. Layout fields
 * written directly are checked after an UpdateLayout or ApplyLayout call.
 */
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "support/FreshWorld.h"

namespace torvane::platform::ui {
namespace {

using engine::Vector2;
using engine::Vector3;

class RectLayout : public testing::FreshWorld {
protected:
    // Parents the new entity before handing out its RectTransform, so what a test sets next is
    // already measured against the parent's rectangle. The reference is usable only as long as the
    // entity lives.
    RectTransform& Child(RectTransform& parent, const char* name) {
        auto* object = engine::Entity::Create(name);
        object->transform()->SetParent(parent.transform(), false);
        return RectTransform::Of(*object);
    }
};

TEST_F(RectLayout, AnchorsOffsetsAndPivotsPlaceRectanglesInScreenPixels) {
    // A 400 x 200 screen at scale 2: the canvas is 200 x 100 units, one unit two pixels.
    Canvas* canvas = Canvas::Create(400, 200, 2.0f);
    RectTransform& panel = Child(canvas->root(), "Panel");
    panel.SetAnchors({0.5f, 0.0f}, {1.0f, 1.0f});  // the right half, full height
    panel.SetSizeDelta({-20.0f, -10.0f});          // 10 in from each side, 5 from top and bottom
    panel.SetPivot({0.0f, 1.0f});
    // With the pivot at the top left, the position counts from the top left of the anchored half,
    // (100, 100) in units: 10 right and 5 down puts the panel's corner at (110, 95).
    panel.SetAnchoredPosition({10.0f, -5.0f});
    RectTransform& badge = Child(panel, "Badge");
    badge.SetAnchors({1.0f, 0.0f}, {1.0f, 0.0f});  // pinned to the panel's bottom right
    badge.SetPivot({1.0f, 0.0f});
    badge.SetSizeDelta({20.0f, 10.0f});
    badge.SetAnchoredPosition({-2.0f, 3.0f});

    struct Case {
        const char* what;
        Rect actual;
        Rect expected;
    } cases[] = {
        // Panel: x 100+10 .. 200-10 units, y 5 .. 95 units; doubled to pixels.
        {"panel", panel.WorldRect(), {220.0f, 10.0f, 160.0f, 180.0f}},
        // Badge: its right edge 2 in from the panel's (190 - 2 = 188), bottom 3 up (5 + 3 = 8).
        {"badge", badge.WorldRect(), {336.0f, 16.0f, 40.0f, 20.0f}},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.actual.x, c.expected.x, 1e-3f) << c.what;
        EXPECT_NEAR(c.actual.y, c.expected.y, 1e-3f) << c.what;
        EXPECT_NEAR(c.actual.width, c.expected.width, 1e-3f) << c.what;
        EXPECT_NEAR(c.actual.height, c.expected.height, 1e-3f) << c.what;
    }
    // Offsets are units from the anchors, not pixels: the left edge gives 110 - 100 = 10, the top
    // edge 95 - 100 = -5.
    EXPECT_NEAR(panel.offsetMin().x, 10.0f, 1e-4f);
    EXPECT_NEAR(panel.offsetMax().y, -5.0f, 1e-4f);

    // A resized screen moves what is anchored to it.
    canvas->SetScreenSize(800, 200);
    // The scale stays 2, so the canvas is now 400 units wide: the panel ends at 390, the badge
    // ends at 388 and starts at 368, which is pixel 736.
    EXPECT_NEAR(badge.WorldRect().x, 736.0f, 1e-3f) << "the badge follows the panel's right edge";

    // World positions round-trip through the scaled canvas.
    badge.SetWorldPosition({500.0f, 100.0f, 0.0f});
    EXPECT_NEAR(badge.worldPosition().x, 500.0f, 1e-3f);
    EXPECT_NEAR(badge.worldPosition().y, 100.0f, 1e-3f);
}

TEST_F(RectLayout, OffsetsAndSizeAlongAnchorsKeepTheOtherEdge) {
    Canvas* canvas = Canvas::Create(300, 300);
    RectTransform& panel = Child(canvas->root(), "Panel");
    panel.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    panel.SetSizeDelta({0.0f, 0.0f});
    // Each offset moves its own corner and must leave the opposite one alone: 30 to 300 - 10 makes
    // 260 wide, 40 to 300 - 20 makes 240 high.
    panel.SetOffsetMin({30.0f, 40.0f});
    panel.SetOffsetMax({-10.0f, -20.0f});
    EXPECT_NEAR(panel.WorldRect().x, 30.0f, 1e-4f);
    EXPECT_NEAR(panel.WorldRect().y, 40.0f, 1e-4f);
    EXPECT_NEAR(panel.size().x, 260.0f, 1e-4f);
    EXPECT_NEAR(panel.size().y, 240.0f, 1e-4f);
    // Takes the final width, not an addition to the anchored span: with the anchors 300 apart, a
    // width of 100 means a size delta of -200.
    panel.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100.0f);
    EXPECT_NEAR(panel.size().x, 100.0f, 1e-4f);
    EXPECT_NEAR(panel.rect().center().x, 0.0f, 1e-4f) << "the rect stays around the pivot";
}

TEST_F(RectLayout, HorizontalLayoutRowsChildrenAndFitterSizesTheRow) {
    Canvas* canvas = Canvas::Create(1000, 200);
    RectTransform& row = Child(canvas->root(), "Row");
    row.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    row.SetPivot({0.0f, 0.0f});
    row.SetSizeDelta({10.0f, 100.0f});
    auto* layout = row.entity()->AddComponent<HorizontalLayoutGroup>();
    layout->paddingLeft = 5;
    layout->paddingRight = 7;
    layout->paddingTop = 10;
    layout->spacing = 4.0f;
    layout->childAlignment = HorizontalLayoutGroup::ChildAlignment::Middle;
    // Widens the row from 10 to the 120 its content needs. Left at its defaults it keeps the
    // height of 100, on which the vertical sum below rests.
    row.entity()->AddComponent<ContentSizeFitter>();
    const float widths[] = {50.0f, 30.0f, 20.0f};
    std::vector<RectTransform*> cards;
    for (float width : widths) {
        RectTransform& card = Child(row, "Card");
        card.SetSizeDelta({width, 40.0f});
        cards.push_back(&card);
    }
    // An inactive child may take neither width nor spacing; its spacing alone would make the row 4
    // wider.
    Child(row, "Hidden").entity()->SetActive(false);
    canvas->UpdateLayout();
    EXPECT_NEAR(row.size().x, 5 + 50 + 4 + 30 + 4 + 20 + 7, 1e-4f);
    // Each left edge is the previous one plus that card's width and the spacing: 5 + 50 + 4 = 59,
    // then 59 + 30 + 4 = 93.
    const float lefts[] = {5.0f, 59.0f, 93.0f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(cards[i]->WorldRect().x, lefts[i], 1e-4f) << i;
        // Middle of the 90 units under the top padding: 100 - 10 - (90 - 40) / 2 = 65 at the top.
        EXPECT_NEAR(cards[i]->WorldRect().y + 40.0f, 65.0f, 1e-4f) << i;
    }
    layout->SetPadding(100, 100);
    EXPECT_NEAR(cards[0]->WorldRect().x, 100.0f, 1e-4f) << "a new padding lays out at once";
}

TEST_F(RectLayout, AColumnStacksItsActiveChildrenFromTheTopAndLayoutElementsSetTheirSizes) {
    Canvas* canvas = Canvas::Create(400, 300);
    RectTransform& column = Child(canvas->root(), "Column");
    column.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    // A pivot on the top edge makes the fitted column grow downward, so its top stays at 300 and
    // the children can be measured from there.
    column.SetPivot({0.5f, 1.0f});
    column.SetSizeDelta({-20.0f, 0.0f});  // 380 wide, its height fitted
    auto* layout = column.entity()->AddComponent<VerticalLayoutGroup>();
    layout->paddingTop = 6;
    layout->paddingBottom = 2;
    layout->spacing = 4.0f;
    // The width has to come from the anchors, 400 - 20 = 380, so fitting it to the children is
    // switched off.
    column.entity()->AddComponent<ContentSizeFitter>()->fitWidth = false;
    column.GetComponent<ContentSizeFitter>()->fitHeight = true;
    RectTransform& plain = Child(column, "Plain");
    plain.SetSizeDelta({50.0f, 30.0f});
    Child(column, "Hidden").entity()->SetActive(false);
    RectTransform& sized = Child(column, "Sized");
    sized.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});  // would take the column's height without its element
    // This breaks a circle: the column takes its height from its children, while this child's
    // anchors would take theirs from the column.
    sized.entity()->AddComponent<LayoutElement>()->preferredHeight = 40.0f;
    canvas->UpdateLayout();

    EXPECT_NEAR(column.size().y, 6 + 30 + 4 + 40 + 2, 1e-4f);
    EXPECT_NEAR(plain.WorldRect().x, 10.0f, 1e-4f);
    EXPECT_NEAR(plain.size().x, 380.0f, 1e-4f) << "the column gives its width";
    EXPECT_NEAR(plain.WorldRect().y + 30.0f, 300.0f - 6.0f, 1e-4f);
    EXPECT_NEAR(sized.size().y, 40.0f, 1e-4f);
    EXPECT_NEAR(sized.WorldRect().y + 40.0f, 300.0f - 6.0f - 30.0f - 4.0f, 1e-4f);

    // In a row, a layout element's size wins over the child's own.
    RectTransform& row = Child(canvas->root(), "Row");
    auto* rowLayout = row.entity()->AddComponent<HorizontalLayoutGroup>();
    rowLayout->childControlWidth = true;
    RectTransform& tab = Child(row, "Tab");
    tab.SetSizeDelta({120.0f, 44.0f});
    auto* element = tab.entity()->AddComponent<LayoutElement>();
    element->preferredWidth = 140.0f;
    element->preferredHeight = 52.0f;
    // Lays out this one group directly, without a pass over the whole canvas.
    rowLayout->ApplyLayout();
    EXPECT_NEAR(tab.size().x, 140.0f, 1e-4f);
    EXPECT_NEAR(tab.size().y, 52.0f, 1e-4f);
}

}  // namespace
}  // namespace torvane::platform::ui
