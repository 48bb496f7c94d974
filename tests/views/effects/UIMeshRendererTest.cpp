/*
 * Checks two components that show a mesh inside a UI canvas, one for a plain mesh renderer and one
 * for a skinned one. A model object gets a canvas renderer, its mesh source and then the
 * component, and Draw() renders the canvas to pixels that are compared with the expected shape.
 * Changes to the source's material or bones are picked up by an engine frame, so the cases run one
 * before drawing again; disabling the component takes effect without one.
 */
#include "views/effects/UIMeshRenderer.h"

#include <gtest/gtest.h>

#include "views/effects/UISkinnedMeshRenderer.h"

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/FreshWorld.h"
#include "support/Offscreen.h"
#include "support/SkinnedStrip.h"

namespace torvane::views {
namespace {

using platform::engine::Color;
using platform::engine::Color32;
using torvane::testing::Describe;
using torvane::testing::Near;
using torvane::testing::ScreenPixel;

class MeshInCanvas : public torvane::testing::FreshWorld {
protected:
    void SetUp() override {
        FreshWorld::SetUp();
        // Same size as the canvas, so canvas units and sampled pixels coincide.
        offscreen = torvane::testing::Offscreen::Make(120, 60);
        ASSERT_TRUE(offscreen);
        canvas = platform::ui::Canvas::Create(120, 60);
    }

    platform::render::PixelImage Draw() {
        offscreen->BeginFrame();
        offscreen->renderer().Clear(Color::Black(), true);
        canvas->Render(offscreen->renderer());
        return offscreen->EndFrame();
    }

    std::unique_ptr<torvane::testing::Offscreen> offscreen;
    platform::ui::Canvas* canvas = nullptr;
};

TEST_F(MeshInCanvas, DrawsTheMeshRenderersMeshAtItsObjectUntilDisabled) {
    auto* object = platform::engine::Entity::Create("Model");
    object->transform()->SetParent(canvas->root().transform(), false);
    auto& rect = platform::ui::RectTransform::Of(*object);
    rect.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    rect.SetAnchoredPosition({30.0f, 30.0f});
    object->AddComponent<platform::ui::CanvasRenderer>();
    auto* model = object->AddComponent<platform::render::MeshRenderer>();
    model->mesh = platform::render::Mesh::Quad(40.0f, 20.0f);
    model->material.SetColor(Color(0.0f, 1.0f, 0.0f, 1.0f));
    // The model's own renderer is off, so the green has to come from the canvas component.
    model->SetEnabled(false);
    auto* shown = object->AddComponent<UIMeshRenderer>();

    // No frame has run yet, so the mesh has to reach the canvas without an update.
    auto frame = Draw();
    EXPECT_TRUE(Near(ScreenPixel(frame, 30, 30), {0, 255, 0, 255})) << Describe(ScreenPixel(frame, 30, 30));
    // Around (30, 30) the quad covers x 10 to 50 and y 20 to 40: (45, 35) lies inside, and (55,
    // 30) lies five pixels outside.
    EXPECT_TRUE(Near(ScreenPixel(frame, 45, 35), {0, 255, 0, 255})) << "the quad is 40 x 20 about the object";
    EXPECT_TRUE(Near(ScreenPixel(frame, 55, 30), {0, 0, 0, 255})) << "nothing beyond the mesh";

    // A colour changed on the mesh renderer reaches the canvas at the next frame.
    model->material.SetColor(Color(0.0f, 0.0f, 1.0f, 1.0f));
    platform::engine::MainLoop::RunFrame(0.016);
    frame = Draw();
    EXPECT_TRUE(Near(ScreenPixel(frame, 30, 30), {0, 0, 255, 255})) << Describe(ScreenPixel(frame, 30, 30));

    shown->SetEnabled(false);
    frame = Draw();
    EXPECT_TRUE(Near(ScreenPixel(frame, 30, 30), {0, 0, 0, 255})) << "a disabled renderer clears the slot";
}

TEST_F(MeshInCanvas, ACopyOfAShownModelKeepsItsOwnMaterial) {
    auto* object = platform::engine::Entity::Create("Model");
    object->transform()->SetParent(canvas->root().transform(), false);
    auto& rect = platform::ui::RectTransform::Of(*object);
    rect.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    rect.SetAnchoredPosition({30.0f, 30.0f});
    object->AddComponent<platform::ui::CanvasRenderer>();
    auto* model = object->AddComponent<platform::render::MeshRenderer>();
    model->mesh = platform::render::Mesh::Quad(20.0f, 20.0f);
    model->material.SetColor(Color(0.0f, 1.0f, 0.0f, 1.0f));
    model->SetEnabled(false);
    object->AddComponent<UIMeshRenderer>();
    platform::engine::MainLoop::RunFrame(0.016);  // shown once before it is copied

    // The copy is taken after the original has been through a frame with its component at work. If
    // both objects shared one material from then on, painting the copy blue would turn the
    // original blue as well.
    auto* copy = platform::engine::Object::Instantiate(*object, canvas->root().transform());
    // Quads 20 wide at x 30 and x 90 cover 20 to 40 and 80 to 100, so neither sample can catch the
    // other's colour.
    platform::ui::RectTransform::Of(*copy).SetAnchoredPosition({90.0f, 30.0f});
    copy->GetComponent<platform::render::MeshRenderer>()->material.SetColor(Color(0.0f, 0.0f, 1.0f, 1.0f));
    platform::engine::MainLoop::RunFrame(0.016);
    const auto frame = Draw();
    EXPECT_TRUE(Near(ScreenPixel(frame, 30, 30), {0, 255, 0, 255})) << "original: " << Describe(ScreenPixel(frame, 30, 30));
    EXPECT_TRUE(Near(ScreenPixel(frame, 90, 30), {0, 0, 255, 255})) << "copy: " << Describe(ScreenPixel(frame, 90, 30));
}

TEST_F(MeshInCanvas, DrawsTheSkinnedMeshInItsCurrentPoseUntilDisabled) {
    auto* object = platform::engine::Entity::Create("Model");
    object->transform()->SetParent(canvas->root().transform(), false);
    auto& rect = platform::ui::RectTransform::Of(*object);
    rect.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    rect.SetAnchoredPosition({30.0f, 20.0f});
    object->AddComponent<platform::ui::CanvasRenderer>();
    const auto strip = torvane::testing::SkinnedStrip::On(*object);
    strip.renderer->material.SetColor(Color(0.0f, 1.0f, 0.0f, 1.0f));
    auto* shown = object->AddComponent<UISkinnedMeshRenderer>();

    // Straight: x 0..40, y -4..4 about the object at (30, 20).
    auto frame = Draw();
    // On the canvas the strip runs from x 30 to 70, so x 65 lies in the right segment, the one
    // that is about to move.
    EXPECT_TRUE(Near(ScreenPixel(frame, 65, 20), {0, 255, 0, 255})) << Describe(ScreenPixel(frame, 65, 20));

    // Bent up by a quarter turn at the joint, re-baked on the next frame: the right segment
    // stands from about (20, 0) to (16..24, 20).
    strip.childBone->SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
    platform::engine::MainLoop::RunFrame(0.016);
    frame = Draw();
    // The joint is at (50, 20) on the canvas, so the standing segment covers x 46 to 54 up to y
    // 40. Row 34 is above the flat strip's top edge at 24, so green there has to come from the
    // bend.
    const struct {
        int x, y;
        Color32 expected;
        const char* what;
    } cases[] = {
        {35, 20, {0, 255, 0, 255}, "the left segment stays"},
        {50, 34, {0, 255, 0, 255}, "the right segment stands up"},
        {65, 20, {0, 0, 0, 255}, "nothing where the straight strip was"},
        {40, 34, {0, 0, 0, 255}, "nothing left of the standing segment"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Near(ScreenPixel(frame, c.x, c.y), c.expected)) << c.what << ": " << Describe(ScreenPixel(frame, c.x, c.y));
    }

    shown->SetEnabled(false);
    frame = Draw();
    EXPECT_TRUE(Near(ScreenPixel(frame, 35, 20), {0, 0, 0, 255})) << "a disabled renderer clears the slot";
}

}  // namespace
}  // namespace torvane::views
