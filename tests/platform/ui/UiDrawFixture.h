/*
 * Gives drawing tests a small scene that they can fill, render without a window and probe pixel by
 * pixel. A derived test places rectangles or boxes under the canvas root, calls Draw for a picture
 * and passes that to ExpectPixels. The canvas has the size of the target and a scale of 1, so
 * layout units and pixels agree, with y counted from the bottom.
 */
#pragma once

#include <initializer_list>
#include <memory>
#include <tuple>

#include <gtest/gtest.h>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"
#include "platform/render/PixelImage.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/FreshWorld.h"
#include "support/Offscreen.h"

namespace torvane::platform::ui::testing {

inline constexpr engine::Color32 kBlack{0, 0, 0, 255};
inline constexpr engine::Color32 kRed{255, 0, 0, 255};
inline constexpr engine::Color32 kGreen{0, 255, 0, 255};
inline constexpr engine::Color32 kBlue{0, 0, 255, 255};

// A fresh world, a canvas of kWidth x kHeight pixels and an offscreen target to draw it into.
class UiDrawing : public torvane::testing::FreshWorld {
protected:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 120;

    void SetUp() override {
        FreshWorld::SetUp();
        offscreen = torvane::testing::Offscreen::Make(kWidth, kHeight);
        // A failure leaves only this function, with canvas still null. A derived SetUp goes on
        // running, so it must not use the canvas unchecked; gtest then skips the test body.
        ASSERT_TRUE(offscreen);
        canvas = Canvas::Create(kWidth, kHeight);
    }

    // An object under `parent` whose rectangle spans pixels x0..x1, y0..y1 of the parent's
    // bottom-left corner.
    static RectTransform& Place(RectTransform& parent, const char* name, float x0, float y0, float x1, float y1) {
        auto* object = engine::Entity::Create(name);
        object->transform()->SetParent(parent.transform(), false);
        RectTransform& rect = RectTransform::Of(*object);
        // With both anchors on the parent's corner, the offsets are the rectangle's edges
        // themselves: 20, 20, 100, 100 makes an 80 x 80 square at (20, 20).
        rect.SetAnchors({0, 0}, {0, 0});
        rect.SetOffsetMin({x0, y0});
        rect.SetOffsetMax({x1, y1});
        return rect;
    }
    static Image& Box(RectTransform& parent, const char* name, engine::Color color, float x0, float y0, float x1, float y1) {
        auto* image = Place(parent, name, x0, y0, x1, y1).entity()->AddComponent<Image>();
        image->SetColor(color);
        return *image;
    }

    render::PixelImage Draw() {
        offscreen->BeginFrame();
        // Whatever nothing covers comes out black, which is what tests expect outside a mask or a
        // panel.
        offscreen->renderer().Clear(engine::Color::Black(), true);
        canvas->Render(offscreen->renderer());
        return offscreen->EndFrame();
    }

    static void ExpectPixels(const render::PixelImage& image,
                             std::initializer_list<std::tuple<int, int, engine::Color32, const char*>> cases) {
        for (const auto& [x, y, expected, what] : cases) {
            const engine::Color32 seen = torvane::testing::ScreenPixel(image, x, y);
            // Allows a difference of 4 for rounding in rendering, and carries on after a mismatch
            // so that one run reports them all.
            EXPECT_TRUE(torvane::testing::Near(seen, expected, 4))
                << what << " at " << x << "," << y << ": saw " << torvane::testing::Describe(seen) << ", expected "
                << torvane::testing::Describe(expected);
        }
    }

    std::unique_ptr<torvane::testing::Offscreen> offscreen;
    Canvas* canvas = nullptr;
};

}  // namespace torvane::platform::ui::testing
