/*
 * Steps the UI tweens through time in fixed frames and compares the values they write with ones
 * worked out by hand. Each test builds an inactive element, adds and configures its tweens, then
 * activates it, which writes the start value and begins the motion. The frames that follow are
 * quarters of a second against durations of one second, so progress can be read off the frame
 * count.
 */
#include "views/UiTweens.h"

#include <gtest/gtest.h>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/FreshWorld.h"

namespace torvane::views {
namespace {

using platform::engine::Entity;
using platform::engine::MainLoop;
using platform::engine::Quaternion;
using platform::engine::Vector3;
using platform::tween::Ease;

class UiTweens : public torvane::testing::FreshWorld {
protected:
    // An element made inactive, so that the test sets the tween up before it is enabled.
    static Entity* Element() {
        auto* element = Entity::Create("Element");
        // Called for its effect on the element: the tweens and checks below need a RectTransform
        // there, and the returned reference is not used.
        platform::ui::RectTransform::Of(*element);
        element->SetActive(false);
        return element;
    }
    // With the default step, four frames make up one full second.
    static void Run(int frames, double step = 0.25) {
        for (int i = 0; i < frames; ++i) MainLoop::RunFrame(step);
    }
};

TEST_F(UiTweens, AlphaFollowsItsEaseOnTheGraphicOrElseTheCanvasGroup) {
    auto* imageElement = Element();
    auto* image = imageElement->AddComponent<platform::ui::Image>();
    image->SetColor({0.2f, 0.4f, 0.6f, 1.0f});
    auto* fade = imageElement->AddComponent<TweenAlpha>();
    fade->tweenInfo.duration = 1.0f;
    fade->tweenInfo.easeType = Ease::OutQuad;
    fade->tweenInfo.startAlpha = 0.0f;
    fade->tweenInfo.endAlpha = 0.8f;
    int completed = 0;
    fade->OnCompleted.Subscribe([&] { ++completed; });

    auto* groupElement = Element();
    auto* group = groupElement->AddComponent<platform::ui::CanvasGroup>();
    auto* groupFade = groupElement->AddComponent<TweenAlpha>();
    // The start and end alpha keep their defaults, and the values expected below fit a fade from 0
    // to 1.
    groupFade->tweenInfo.duration = 1.0f;
    // Unset: the curve is followed, here flat at both ends (3t^2 - 2t^3).
    groupFade->tweenInfo.animationCurve = platform::engine::AnimationCurve({{0, 0, 0, 0}, {1, 1, 0, 0}});

    imageElement->SetActive(true);
    groupElement->SetActive(true);
    EXPECT_FLOAT_EQ(image->color().a, 0.0f) << "the start value is written on enable";
    Run(2);
    // The eased progress of 0.75 applies to the span from 0 to 0.8, which gives an alpha of 0.6.
    EXPECT_NEAR(image->color().a, 0.8f * 0.75f, 1e-4f) << "OutQuad at half time: 1 - 0.5^2";
    EXPECT_FLOAT_EQ(image->color().r, 0.2f);
    EXPECT_NEAR(group->alpha(), 0.5f, 1e-4f);
    Run(1);
    // The curve at t = 0.75, where t^2 = 0.5625 and t^3 = 0.421875, gives 0.84375.
    EXPECT_NEAR(group->alpha(), 3 * 0.5625f - 2 * 0.421875f, 1e-3f);
    Run(1);
    EXPECT_EQ(completed, 1);
    EXPECT_NEAR(image->color().a, 0.8f, 1e-5f);

    // Going inactive and active again does not rewind the tween. Another full second passes with
    // the alpha at its start value and no second completion.
    imageElement->SetActive(false);
    imageElement->SetActive(true);
    Run(4);
    EXPECT_FLOAT_EQ(image->color().a, 0.0f) << "a completed tween stays completed: enabling only writes the start";
    EXPECT_EQ(completed, 1);
}

TEST_F(UiTweens, AnElementWithNothingToFadeIsLeftAlone) {
    auto* element = Element();
    auto* fade = element->AddComponent<TweenAlpha>();
    int completed = 0;
    fade->OnCompleted.Subscribe([&] { ++completed; });
    element->SetActive(true);
    // Two seconds go by, so a tween that had been made in spite of the missing target would have
    // had time to show itself.
    Run(8);
    EXPECT_EQ(fade->Tween(), nullptr);
    EXPECT_EQ(completed, 0);
}

TEST_F(UiTweens, PositionScaleAndRotationWriteTheirStartThenMove) {
    auto* element = Element();
    auto* move = element->AddComponent<TweenPosition>();
    move->tweenInfo.duration = 1.0f;
    move->tweenInfo.easeType = Ease::Linear;
    // The anchored position has two axes, so the z of 99 plays no part in the checks.
    move->tweenInfo.start = {10, 20, 99};
    move->tweenInfo.end = {30, -20, 0};
    auto* scale = element->AddComponent<TweenScale>();
    scale->tweenInfo.duration = 1.0f;
    scale->tweenInfo.easeType = Ease::Linear;
    scale->tweenInfo.startScale = {0, 0, 1};
    scale->tweenInfo.endScale = {2, 4, 1};
    scale->tweenInfo.loopType = platform::tween::LoopType::Yoyo;
    // Two loops with Yoyo mean one pass out and one pass back.
    scale->tweenInfo.numberOfLoops = 2;
    auto* turn = element->AddComponent<TweenRotation>();
    turn->tweenInfo.duration = 1.0f;
    turn->tweenInfo.easeType = Ease::Linear;
    turn->tweenInfo.start = {0, 0, 90};
    // The end rotation is an amount to turn by, not an angle to arrive at.
    turn->tweenInfo.end = {0, 0, 40};

    element->SetActive(true);
    auto& rect = platform::ui::RectTransform::Of(*element);
    EXPECT_FLOAT_EQ(rect.anchoredPosition().x, 10.0f);
    Run(3);
    // Three quarters of the way, x is 10 + 0.75 * 20 = 25 and y is 20 - 0.75 * 40 = -10. The
    // scale's y is 0.75 * 4 = 3.
    EXPECT_NEAR(rect.anchoredPosition().x, 25.0f, 1e-4f);
    EXPECT_NEAR(rect.anchoredPosition().y, -10.0f, 1e-4f);
    EXPECT_NEAR(element->transform()->localScale().y, 3.0f, 1e-4f);
    EXPECT_NEAR(element->transform()->eulerAngles().z, 120.0f, 1e-2f) << "90 written, then 0.75 of 40 added";
    // Now 1.25 seconds in, the scale is a quarter into its way back, so x is 0.75 * 2 = 1.5.
    Run(2);
    EXPECT_NEAR(element->transform()->localScale().x, 1.5f, 1e-4f) << "the second pass runs back";
}

}  // namespace
}  // namespace torvane::views
