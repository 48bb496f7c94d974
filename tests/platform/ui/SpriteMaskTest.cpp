/*
 * Checks that a sprite used as a mask limits both what is drawn below it and what the pointer can
 * hit. A generated disc masks a larger red picture, and the same points are then probed by pixel
 * and by raycast. Taking the sprite away must leave plain rectangular clipping.
 */
#include "platform/ui/SpriteMask.h"

#include <gtest/gtest.h>

#include "platform/ui/UiDrawFixture.h"

namespace torvane::platform::ui {
namespace {

using testing::kBlack;
using testing::kRed;

// An opaque disc filling a 16 x 16 picture, clear around it.
std::shared_ptr<const Sprite> Disc() {
    render::PixelImage pixels(16, 16, {0, 0, 0, 0});
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Measured from the pixel's centre to the picture's centre at (8, 8). The corner pixel
            // gives 7.5² + 7.5² = 112.5, above 64, and stays clear; the middle of an edge gives
            // 56.5 and is filled.
            const float dx = static_cast<float>(x) + 0.5f - 8.0f;
            const float dy = static_cast<float>(y) + 0.5f - 8.0f;
            if (dx * dx + dy * dy <= 64.0f) pixels.Set(x, y, {255, 255, 255, 255});
        }
    }
    auto texture = std::make_shared<render::Texture>(std::move(pixels), render::Texture::Filter::Nearest, "disc");
    return std::make_shared<const Sprite>(Sprite{"Disc", texture, {0, 0, 1, 1}});
}

class SpriteMasks : public testing::UiDrawing {};

TEST_F(SpriteMasks, MaskClipsItsSubtreeToTheSpritesShapeForDrawingAndPointing) {
    // An 80 x 80 disc mask at (20, 20) over a red panel that overflows it on every side.
    RectTransform& maskRect = Place(canvas->root(), "Avatar", 20, 20, 100, 100);
    auto* mask = maskRect.entity()->AddComponent<SpriteMask>();
    mask->sprite = Disc();
    // Covers 0 to 120 on the canvas in both directions, so black at (10, 60) can come only from
    // the mask.
    Image& picture = Box(maskRect, "Picture", engine::Color::Red(), -20, -20, 100, 100);
    const auto image = Draw();
    ExpectPixels(image, {{60, 60, kRed, "centre"},
                         {60, 97, kRed, "top of the disc"},
                         {22, 60, kRed, "left of the disc"},
                         {24, 24, kBlack, "corner of the mask, outside the disc"},
                         {97, 97, kBlack, "other corner"},
                         {10, 60, kBlack, "outside the mask's rectangle"}});

    // One hit, the picture: the mask's own object does not count as a target.
    EXPECT_EQ(canvas->RaycastAll({60, 60}).size(), 1u);
    EXPECT_EQ(canvas->RaycastAll({60, 60}).front(), &picture);
    EXPECT_TRUE(canvas->RaycastAll({24, 24}).empty()) << "the pointer does not reach what the mask cuts away";
    EXPECT_TRUE(canvas->RaycastAll({10, 60}).empty());

    // Without a sprite, it cuts to its rectangle.
    mask->sprite = nullptr;
    ExpectPixels(Draw(), {{24, 24, kRed, "corner, now inside"}, {10, 60, kBlack, "still outside"}});
}

}  // namespace
}  // namespace torvane::platform::ui
