/*
 * Drives a SnapScroll over a row of five cards and checks where it comes to rest, which index it
 * reports and how the pictures are scaled. The fixture builds the viewport, row and cards, records
 * index changes and runs one frame. The tests then act by a direct jump or by a simulated release,
 * and read back the selected index, snap target, position and velocity.
 */
#include "views/SnapScroll.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/FreshWorld.h"

namespace torvane::views {
namespace {

using platform::engine::Entity;
using platform::engine::MainLoop;
using platform::ui::RectTransform;

// A 200-wide viewport over five cards of 100: the start-up margins of 50 let the first and
// last card stand in the middle, so card i is in the middle at position i / 4.
class Carousel : public torvane::testing::FreshWorld {
protected:
    void SetUp() override {
        FreshWorld::SetUp();
        canvas = platform::ui::Canvas::Create(200, 100);
        auto* view = Child(canvas->root(), "Scroll", {200, 100});
        view->AddComponent<platform::ui::Image>();
        auto* row = Child(RectTransform::Of(*view), "Content", {600, 100});
        row->AddComponent<platform::ui::HorizontalLayoutGroup>();
        // The card takes a slot of 100 in the row. The picture is the card's one child, and its
        // scale is what the last test reads.
        for (int i = 0; i < 5; ++i) Child(RectTransform::Of(*Child(RectTransform::Of(*row), "Card", {100, 100})), "Picture", {80, 80});
        scroll = view->AddComponent<SnapScroll>();
        scroll->content = &RectTransform::Of(*row);
        scroll->vertical = false;
        // Subscribed before the first frame, so a change raised during start-up would land in the
        // list too.
        scroll->SelectedElementChanged.Subscribe([this](int from, int to) { changes.emplace_back(from, to); });
        MainLoop::RunFrame(0.02);
    }
    static Entity* Child(RectTransform& parent, const char* name, platform::engine::Vector2 size) {
        auto* object = Entity::Create(name);
        object->transform()->SetParent(parent.transform(), false);
        auto& rect = RectTransform::Of(*object);
        rect.SetAnchors({0, 0.5f}, {0, 0.5f});
        rect.SetPivot({0.5f, 0.5f});
        rect.SetSizeDelta(size);
        return object;
    }
    // A release with the content at `position` and moving at `velocityX`.
    void ReleaseAt(float position, float velocityX) {
        // The velocity is set after the drag has ended, so the frame that follows works from
        // exactly the value given. Callers may read the chosen card only once that frame has run.
        scroll->SetHorizontalNormalizedPosition(position);
        platform::ui::PointerEventData data;
        scroll->OnEndDrag(data);
        scroll->SetVelocity({velocityX, 0});
        MainLoop::RunFrame(0.02);
    }

    platform::ui::Canvas* canvas = nullptr;
    SnapScroll* scroll = nullptr;
    std::vector<std::pair<int, int>> changes;
};

TEST_F(Carousel, JumpsToACardByIndexAndIgnoresIndicesOutsideTheList) {
    scroll->SnapToTarget(3, true);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.75f, 1e-4f);
    scroll->SnapToTarget(3, false);
    // Index 9 is past the five cards: the selection stays at 3 and no change is raised, though the
    // snap target goes back to the start.
    scroll->SnapToTarget(9, false);
    EXPECT_EQ(scroll->selectedElement(), 3);
    EXPECT_FLOAT_EQ(scroll->snapTarget().x, 0.0f) << "outside the list targets the start";
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{0, 3}})) << "the same index again raises nothing";
}

TEST_F(Carousel, ASlowReleaseGoesToTheNearestCardAndAFlingPastItToTheNext) {
    struct Case {
        float position;
        float velocityX;
        int card;
        const char* what;
    };
    // The scroll range is 600 - 200 = 400, so the cards stand at 0, 100, 200, 300 and 400.
    // Position 0.13 is 52 along, 48 from card 1 and 52 from card 0. Position 0.30 is 120 along,
    // nearest to card 1, yet a speed of 200 carries it on to card 2. The cases run in turn on one
    // scroll view, and the last must choose card 3 for the check after the loop.
    const Case cases[] = {
        {0.125f, 0.0f, 0, "halfway between cards 0 and 1: the lower index wins"},
        {0.13f, 100.0f, 1, "just past halfway and slow (at most 125): the nearest"},
        {0.30f, -200.0f, 2, "past card 1 and flung toward higher positions: on to card 2"},
        {0.70f, 200.0f, 2, "short of card 3 and flung toward lower positions: back to card 2"},
        {0.70f, -200.0f, 3, "short of card 3, flung toward it: card 3 itself"},
    };
    for (const auto& c : cases) {
        ReleaseAt(c.position, c.velocityX);
        EXPECT_EQ(scroll->selectedElement(), c.card) << c.what;
        EXPECT_NEAR(scroll->snapTarget().x, 0.25f * static_cast<float>(c.card), 1e-5f) << c.what;
        EXPECT_EQ(scroll->velocity().x, 0.0f) << "the glide stops the inertia: " << c.what;
    }
    // The target is still card 3 at 3 / 4, and 120 frames of 0.02 give the glide 2.4 seconds to
    // get there.
    for (int i = 0; i < 120; ++i) MainLoop::RunFrame(0.02);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.75f, 1e-3f) << "the glide converges on the target";
}

TEST_F(Carousel, PicturesGrowTowardTheMiddle) {
    scroll->scaler = {true, 100.0f, 1.5f, 1.0f};
    EXPECT_FLOAT_EQ(scroll->scaler.ExponentialyInterpolate(0.0f), 1.5f);
    // At half the threshold the scale has lost 0.5 * 0.5^2 = 0.125 of its 1.5. Past the threshold
    // it stays at the small value.
    EXPECT_FLOAT_EQ(scroll->scaler.ExponentialyInterpolate(50.0f), 1.375f);
    EXPECT_FLOAT_EQ(scroll->scaler.ExponentialyInterpolate(150.0f), 1.0f);
    scroll->SnapToTarget(1, true);
    canvas->UpdateLayout();
    // The second jump follows the layout update, so the scales read below belong to cards in their
    // laid-out places.
    scroll->SnapToTarget(1, true);
    const auto& row = *scroll->content->transform();
    EXPECT_NEAR(row.GetChild(1)->GetChild(0)->localScale().x, 1.5f, 1e-3f) << "the middle card";
    EXPECT_FLOAT_EQ(row.GetChild(3)->GetChild(0)->localScale().x, 1.0f) << "200 from the middle";
}

}  // namespace
}  // namespace torvane::views
