/*
 * Draws images and compares single pixels to check sprites stretched, nine-sliced and tiled, and a
 * plain image cut by a radial fill. The fixture builds small pictures and packs them into one
 * atlas, where the tests find them by name. Coordinates grow upward from the bottom-left, and a
 * box from 10 to 110 covers pixels 10 to 109. Loops over several cases reset the world and make a
 * new canvas per case, while the atlas stays in the fixture.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/UiDrawFixture.h"

namespace torvane::platform::ui {
namespace {

using engine::Color;
using engine::Color32;
using testing::kBlack;
using testing::kBlue;
using testing::kGreen;
using testing::kRed;

// A picture whose frame `border` pixels wide is `edge` and whose middle is `middle`.
render::PixelImage Framed(int size, int border, Color32 edge, Color32 middle) {
    render::PixelImage pixels(size, size, edge);
    // With size 8 and border 2 the middle takes pixels 2 to 5 in both directions.
    for (int y = border; y < size - border; ++y) {
        for (int x = border; x < size - border; ++x) pixels.Set(x, y, middle);
    }
    return pixels;
}

// Left half one colour, right half the other.
render::PixelImage Halves(int width, int height, Color32 left, Color32 right) {
    render::PixelImage pixels(width, height, left);
    for (int y = 0; y < height; ++y) {
        for (int x = width / 2; x < width; ++x) pixels.Set(x, y, right);
    }
    return pixels;
}

class ImageTypes : public testing::UiDrawing {
protected:
    // Sprites come from one atlas, as the menus' do, so that its packing is drawn too.
    void SetUp() override {
        UiDrawing::SetUp();
        std::string error;
        // The frame's slice borders of 2 match the 2 pixel edge painted into it, so the corners
        // cut out are wholly red. The other two sprites have no borders.
        atlas = SpriteAtlas::Pack("Test",
                                  {{"Frame", Framed(8, 2, kRed, kGreen), {2, 2, 2, 2}},
                                   {"Halves", Halves(4, 4, kRed, kGreen), {}},
                                   {"Blue", render::PixelImage(6, 6, kBlue), {}}},
                                  error);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // atlas without a null check.
        ASSERT_TRUE(atlas) << error;
    }

    std::shared_ptr<SpriteAtlas> atlas;
};

TEST_F(ImageTypes, AtlasPacksEachSpriteIntoOneTextureWithoutBleeding) {
    ASSERT_EQ(atlas->sprites().size(), 3u);
    for (const auto& sprite : atlas->sprites()) EXPECT_EQ(sprite->texture, atlas->texture()) << sprite->name;
    EXPECT_EQ(atlas->Find("Halves")->pixelSize(), engine::Vector2(4, 4));
    EXPECT_TRUE(atlas->texture()->whiteUv().has_value());

    // Stretched far beyond its size, the blue sprite's edge never picks up a neighbour's red.
    Image& blue = Box(canvas->root(), "Blue", Color::White(), 10, 10, 70, 70);
    // Six pixels are spread over 60, so ten screen pixels share one of the sprite's, and the
    // outermost ones sample right beside its border in the atlas.
    blue.SetSprite(atlas->Find("Blue"));
    // A plain panel draws from the atlas's white block, in the same run.
    Box(canvas->root(), "Plain", Color::Green(), 80, 10, 100, 30);
    const auto image = Draw();
    ExpectPixels(image, {{10, 10, kBlue, "bottom-left corner"},
                         {69, 69, kBlue, "top-right corner"},
                         {40, 40, kBlue, "middle"},
                         {90, 20, kGreen, "plain panel"}});
    // One draw call can cover both boxes only while they use the same texture; a separate one for
    // the plain panel would split the batch.
    EXPECT_EQ(canvas->batch().commands().size(), 1u) << "sprites of one atlas and plain quads share one draw call";

    std::string error;
    // Sprites are looked up by name, so a repeated name fails the whole pack, with the reason in
    // error.
    EXPECT_FALSE(SpriteAtlas::Pack("Twice", {{"A", render::PixelImage(2, 2), {}}, {"A", render::PixelImage(2, 2), {}}}, error));
    EXPECT_NE(error.find("\"A\" twice"), std::string::npos) << error;
}

TEST_F(ImageTypes, NineSliceKeepsItsCornersAtAnySize) {
    struct Case {
        float width, height;
    };
    for (const Case size : {Case{100, 60}, Case{30, 20}, Case{9, 40}}) {
        // The reset drops the previous case's objects, so the canvas pointer has to be replaced
        // before anything is placed or drawn.
        engine::World::Reset();
        canvas = Canvas::Create(kWidth, kHeight);
        Image& panel = Box(canvas->root(), "Panel", Color::White(), 10, 10, 10 + size.width, 10 + size.height);
        panel.SetSprite(atlas->Find("Frame"));
        panel.SetType(Image::Type::Sliced);
        const auto image = Draw();
        // The far edge is exclusive: a width of 100 from x 10 ends at pixel 109, and the 2 pixel
        // corner covers 108 and 109.
        const int right = 10 + static_cast<int>(size.width) - 1;
        const int top = 10 + static_cast<int>(size.height) - 1;
        const int midY = 10 + static_cast<int>(size.height) / 2;
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        ExpectPixels(image, {{10, 10, kRed, "bottom-left corner"},
                             {11, 11, kRed, "inner pixel of the bottom-left corner"},
                             {right - 1, top - 1, kRed, "inner pixel of the top-right corner"},
                             {11, midY, kRed, "left edge, two pixels wide at any height"},
                             {9, midY, kBlack, "outside"}});
        if (size.width >= 12) ExpectPixels(image, {{10 + static_cast<int>(size.width) / 2, midY, kGreen, "middle"}});
    }
}

TEST_F(ImageTypes, TiledRepeatsThePictureAtItsPixelSize) {
    // The box is 14 x 4: three tiles of 4 across with 2 pixels over, and one tile high.
    Image& strip = Box(canvas->root(), "Strip", Color::White(), 10, 10, 24, 14);
    strip.SetSprite(atlas->Find("Halves"));
    strip.SetType(Image::Type::Tiled);
    const auto image = Draw();
    // Tiles of 4: red 10-11, green 12-13, red 14-15 ... the last tile cropped after two pixels.
    ExpectPixels(image, {{10, 12, kRed, "first tile, left"},
                         {13, 12, kGreen, "first tile, right"},
                         {14, 12, kRed, "second tile, left"},
                         {21, 12, kGreen, "third tile, right"},
                         {23, 12, kRed, "cropped last tile"},
                         {24, 12, kBlack, "past the end"}});
}

TEST_F(ImageTypes, RadialFillCoversItsShareOfTheTurnFromTwelveOClock) {
    struct Case {
        float amount;
        bool clockwise;
        bool topRight, bottomRight, bottomLeft, topLeft;
        const char* what;
    };
    // The four flags go clockwise from the top right. A quarter is 90 degrees, exactly one
    // quadrant, so test points 20 pixels either way from the centre lie well clear of the
    // boundaries.
    const Case cases[] = {
        {0.25f, true, true, false, false, false, "a quarter, clockwise: the top-right quadrant"},
        {0.25f, false, false, false, false, true, "a quarter, counter-clockwise: the top-left quadrant"},
        {0.5f, true, true, true, false, false, "a half: the right side"},
        {0.0f, true, false, false, false, false, "empty"},
        {1.0f, true, true, true, true, true, "full"},
    };
    for (const Case& c : cases) {
        engine::World::Reset();
        canvas = Canvas::Create(kWidth, kHeight);
        // 100 x 100 centred on (60, 60).
        Image& timer = Box(canvas->root(), "Timer", Color::Blue(), 10, 10, 110, 110);
        timer.SetType(Image::Type::Filled);
        timer.SetFillMethod(Image::FillMethod::Radial360);
        timer.SetFillClockwise(c.clockwise);
        timer.SetFillAmount(c.amount);
        const auto image = Draw();
        SCOPED_TRACE(c.what);
        const auto shown = [](bool on) { return on ? kBlue : kBlack; };
        ExpectPixels(image, {{80, 80, shown(c.topRight), "top right"},
                             {80, 40, shown(c.bottomRight), "bottom right"},
                             {40, 40, shown(c.bottomLeft), "bottom left"},
                             {40, 80, shown(c.topLeft), "top left"}});
    }
    // Three eighths: the boundary runs from the centre to the bottom-right corner.
    engine::World::Reset();
    canvas = Canvas::Create(kWidth, kHeight);
    Image& timer = Box(canvas->root(), "Timer", Color::Blue(), 10, 10, 110, 110);
    timer.SetType(Image::Type::Filled);
    timer.SetFillMethod(Image::FillMethod::Radial360);
    timer.SetFillAmount(0.375f);
    // 0.375 of a turn is 135 degrees clockwise from the top. Point (100, 30) is 40 right of and 30
    // below the centre, about 127 degrees, so it is filled; (80, 15) is 20 right and 45 below,
    // about 156 degrees, so it is not.
    ExpectPixels(Draw(), {{100, 30, kBlue, "bottom right, above the diagonal"}, {80, 15, kBlack, "bottom right, below it"}});
}

}  // namespace
}  // namespace torvane::platform::ui
