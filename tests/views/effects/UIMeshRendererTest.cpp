#include "views/effects/UIMeshRenderer.h"

#include <gtest/gtest.h>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/FreshWorld.h"
#include "support/Offscreen.h"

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
    model->SetEnabled(false);
    auto* shown = object->AddComponent<UIMeshRenderer>();

    auto frame = Draw();
    EXPECT_TRUE(Near(ScreenPixel(frame, 30, 30), {0, 255, 0, 255})) << Describe(ScreenPixel(frame, 30, 30));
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

}  // namespace
}  // namespace torvane::views
