/*
 * Checks how scrolled content moves over time: coasting after a push, resisting and springing back
 * past an end, and mapping its offset to a position from 0 to 1. Time passes only through
 * MainLoop::RunFrame, so each test picks its own frame length and can work out the result. The
 * content is 600 wide in a view of 200, which makes the valid offsets 0 down to -400.
 */
#include "platform/ui/ScrollRect.h"

#include <gtest/gtest.h>
#include <cmath>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/FreshWorld.h"

namespace torvane::platform::ui {
namespace {

using engine::MainLoop;
using engine::Vector2;

// A 200 x 100 view at the screen's bottom left over a 600-wide row of content.
class ScrollMotion : public testing::FreshWorld {
protected:
    void SetUp() override {
        FreshWorld::SetUp();
        canvas = Canvas::Create(400, 300);
        auto* view = engine::Entity::Create("View");
        view->transform()->SetParent(canvas->root().transform(), false);
        RectTransform& viewRect = RectTransform::Of(*view);
        viewRect.SetAnchors({0, 0}, {0, 0});
        viewRect.SetPivot({0, 0});
        viewRect.SetSizeDelta({200, 100});
        // The only Image in this scene, and so what the pointer in the drag test can land on; the
        // content has none.
        view->AddComponent<Image>();
        scroll = view->AddComponent<ScrollRect>();
        scroll->vertical = false;
        auto* content = engine::Entity::Create("Content");
        content->transform()->SetParent(view->transform(), false);
        RectTransform& contentRect = RectTransform::Of(*content);
        // Fixed to the view's left edge and stretched over its height. With the pivot at the left
        // as well, the anchored x is the content's left edge: 0 at the start, 200 - 600 = -400 at
        // the far end.
        contentRect.SetAnchors({0, 0}, {0, 1});
        contentRect.SetPivot({0, 0});
        contentRect.SetSizeDelta({600, 0});
        scroll->content = &contentRect;
    }
    float x() const { return scroll->content->anchoredPosition().x; }

    Canvas* canvas = nullptr;
    ScrollRect* scroll = nullptr;
};

TEST_F(ScrollMotion, InertiaDecaysTheVelocityByTheRatePerSecond) {
    scroll->SetVelocity({-1000, 0});
    float expectedVelocity = -1000.0f;
    float expectedX = 0.0f;
    for (int frame = 0; frame < 3; ++frame) {
        MainLoop::RunFrame(0.1);
        // The velocity decays before it moves the content. The first frame gives -1000 x
        // 0.135^0.1, about -818.5, and so an offset of -81.9; the other order would give -100.
        expectedVelocity *= std::pow(0.135f, 0.1f);
        expectedX += expectedVelocity * 0.1f;
        EXPECT_NEAR(scroll->velocity().x, expectedVelocity, 0.05f) << frame;
        EXPECT_NEAR(x(), expectedX, 0.05f) << frame;
    }
    for (int frame = 0; frame < 200; ++frame) MainLoop::RunFrame(0.1);
    // Repeated multiplication would leave a tiny speed after these frames, so an exact zero needs
    // a cutoff.
    EXPECT_EQ(scroll->velocity().x, 0.0f) << "it comes to rest";
    // Decay alone would carry the content about 451 units, past the 400 available, so the spring
    // has work to do here.
    EXPECT_GE(x(), -400.0f - 1.0f) << "and ends inside the range, the spring holding the far end";
}

TEST_F(ScrollMotion, PastAnEndItRubberBandsAndSpringsBack) {
    EventSystem events(*canvas);
    const auto pointer = [&](render::InputEvent::Kind kind, Vector2 at) {
        render::InputEvent event;
        event.kind = kind;
        event.position = at;
        events.Handle(event);
    };
    // Dragging 100 to the right from the start, past the left end, shows only
    // (1 - 1 / (100 x 0.55 / 200 + 1)) x 200 = 43.1 of it.
    pointer(render::InputEvent::Kind::PointerDown, {50, 50});
    // This first move of 10 starts the drag and is not counted itself: from 60 to 160 is 100,
    // while counting from the press would give 110 and show 46.4.
    pointer(render::InputEvent::Kind::PointerMove, {60, 50});
    pointer(render::InputEvent::Kind::PointerMove, {160, 50});
    EXPECT_NEAR(x(), (1.0f - 1.0f / 1.275f) * 200.0f, 1e-3f);
    pointer(render::InputEvent::Kind::PointerUp, {160, 50});
    // Drops the speed gained from the drag, which could otherwise carry the content further out
    // before the spring wins.
    scroll->StopMovement();
    float previous = x();
    for (int frame = 0; frame < 60; ++frame) {
        MainLoop::RunFrame(1.0 / 60.0);
        EXPECT_LE(x(), previous + 1e-4f) << "moves back without bouncing, frame " << frame;
        previous = x();
    }
    EXPECT_NEAR(x(), 0.0f, 0.5f) << "back at the left end within a second";
}

TEST_F(ScrollMotion, NormalisedPositionSpansTheScrollableRange) {
    struct Case {
        float anchoredX;
        float normalised;
    } cases[] = {{0.0f, 0.0f}, {-200.0f, 0.5f}, {-400.0f, 1.0f}};
    for (const auto& c : cases) {
        scroll->content->SetAnchoredPosition({c.anchoredX, 0});
        EXPECT_NEAR(scroll->horizontalNormalizedPosition(), c.normalised, 1e-5f) << c.anchoredX;
        // Moves the content away first, so that the setter has to bring it back and cannot pass by
        // doing nothing.
        scroll->content->SetAnchoredPosition({123, 0});
        scroll->SetHorizontalNormalizedPosition(c.normalised);
        EXPECT_NEAR(x(), c.anchoredX, 1e-3f) << c.normalised;
    }
    scroll->movementType = ScrollRect::MovementType::Clamped;
    scroll->content->SetAnchoredPosition({50, 0});
    // A single frame must be enough, where the elastic list above is given a second.
    MainLoop::RunFrame(1.0 / 60.0);
    EXPECT_NEAR(x(), 0.0f, 1e-4f) << "a clamped list snaps back inside at once";
}

}  // namespace
}  // namespace torvane::platform::ui
