/*
 * Draws small canvases into an offscreen target and compares pixels with colours worked out by
 * hand. Each test builds graphics under the canvas root, draws once through the fixture and
 * samples points whose y counts up from the bottom. Between them the tests cover sibling order,
 * group fading, clipping, fills, text, and graphics with materials of their own. Drawing needs no
 * main-loop frame, so a graphic can be added and drawn straight away; only the last test runs
 * frames, to move the game clock its shader reads.
 */
#include "platform/ui/Canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "support/FreshWorld.h"
#include "support/Offscreen.h"

namespace torvane::platform::ui {
namespace {

using engine::Color;
using engine::Color32;
using testing::Describe;
using testing::Near;
using testing::ScreenPixel;

constexpr Color32 kBlack{0, 0, 0, 255};
constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};

class CanvasDrawing : public testing::FreshWorld {
protected:
    // A failed assertion here keeps the test body from running, so the tests use the target and
    // the canvas without checking them for null.
    void SetUp() override {
        FreshWorld::SetUp();
        offscreen = testing::Offscreen::Make(kWidth, kHeight);
        ASSERT_TRUE(offscreen);
        canvas = Canvas::Create(kWidth, kHeight);
    }

    // A plain-coloured image with its rectangle set from pixel offsets to anchors.
    Image& Box(RectTransform& parent, const char* name, Color color, engine::Vector2 anchorMin, engine::Vector2 anchorMax,
               engine::Vector2 offsetMin, engine::Vector2 offsetMax) {
        // Each edge lies at anchor x parent size + offset. On the 160 x 120 root, anchors of 1
        // with offsets from -40 to 0 give x 120 to 160 and y 80 to 120, the top right corner.
        auto* object = engine::Entity::Create(name);
        object->transform()->SetParent(parent.transform(), false);
        RectTransform& rect = RectTransform::Of(*object);
        rect.SetAnchors(anchorMin, anchorMax);
        rect.SetOffsetMin(offsetMin);
        rect.SetOffsetMax(offsetMax);
        auto* image = object->AddComponent<Image>();
        image->SetColor(color);
        return *image;
    }

    // The order matters: the clear has to come between opening the frame and rendering the canvas.
    // The opaque black it leaves is the backdrop that the expected blends are worked out against.
    render::PixelImage Draw() {
        offscreen->BeginFrame();
        offscreen->renderer().Clear(Color::Black(), true);
        canvas->Render(offscreen->renderer());
        return offscreen->EndFrame();
    }

    void ExpectPixels(const render::PixelImage& image, std::initializer_list<std::tuple<int, int, Color32, const char*>> cases) {
        for (const auto& [x, y, expected, what] : cases) {
            const Color32 seen = ScreenPixel(image, x, y);
            // The tolerance of 4 absorbs rounding in blends, where half of 255 may come out as 127
            // or 128.
            EXPECT_TRUE(Near(seen, expected, 4))
                << what << " at " << x << "," << y << ": saw " << Describe(seen) << ", expected " << Describe(expected);
        }
    }

    static constexpr int kWidth = 160;
    static constexpr int kHeight = 120;
    std::unique_ptr<testing::Offscreen> offscreen;
    Canvas* canvas = nullptr;
};

TEST_F(CanvasDrawing, SiblingsDrawInOrderAndGroupsFadeTheirSubtree) {
    RectTransform& root = canvas->root();
    Box(root, "Left", Color::Red(), {0, 0}, {0.5f, 1}, {0, 0}, {0, 0});
    // Later sibling, overlapping the red from x 60 to 100: drawn over it.
    Box(root, "Middle", Color::Green(), {0, 0}, {0, 0}, {60, 20}, {100, 60});
    Image& faded = Box(root, "Faded", Color::Blue(), {1, 1}, {1, 1}, {-40, -40}, {0, 0});
    // The group sits on the blue image itself, so it fades that image as well as the child added
    // next.
    faded.entity()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    // Covers x 120 to 140 and y 80 to 100. The group's alpha is applied to each graphic in turn,
    // not to the flattened subtree: half white over the faded blue (0, 0, 128) gives (128, 128,
    // 192), where flattening first would give an even grey of 128.
    Box(*faded.entity()->GetComponent<RectTransform>(), "Inside", Color::White(), {0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // White, last in order and as large as the canvas: if an inactive entity were drawn, every
    // sample below would fail.
    Image& hidden = Box(root, "Hidden", Color::White(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    hidden.entity()->SetActive(false);

    ExpectPixels(Draw(), {
                             {10, 10, kRed, "the red left half"},
                             {70, 40, kGreen, "the later sibling over the red"},
                             {90, 40, kGreen, "green beyond the red's right edge"},
                             {90, 70, kBlack, "nothing above the green on the right"},
                             {150, 110, {0, 0, 128, 255}, "the blue at half alpha"},
                             {125, 85, {128, 128, 192, 255}, "its white child, faded too, blended over the faded blue"},
                         });
}

TEST_F(CanvasDrawing, RectMaskCutsItsSubtree) {
    RectTransform& root = canvas->root();
    // The window covers x 40 to 100 and y 30 to 90. Its content is placed from the window's lower
    // left corner, so it spans x 10 to 190 and y 10 to 130 and would reach the two black samples
    // if it were not cut.
    Image& window = Box(root, "Window", Color::Blue(), {0, 0}, {0, 0}, {40, 30}, {100, 90});
    window.entity()->AddComponent<RectMask>();
    // Far larger than the window: only the part inside it shows.
    Box(*window.entity()->GetComponent<RectTransform>(), "Content", Color::Red(), {0, 0}, {0, 0}, {-30, -20}, {150, 100});
    // Lies wholly outside the window, so it would vanish if the clip stayed in force after the
    // mask's subtree.
    Box(root, "After", Color::Green(), {0, 0}, {0, 0}, {0, 0}, {20, 20});
    ExpectPixels(Draw(), {
                             {50, 40, kRed, "content inside the window"},
                             {98, 88, kRed, "content at the window's corner"},
                             {102, 60, kBlack, "content past the window's right edge is cut"},
                             {30, 60, kBlack, "content left of the window is cut"},
                             {10, 10, kGreen, "a later sibling of the mask is not cut"},
                         });
}

TEST_F(CanvasDrawing, FilledImageShowsItsFillFromItsOrigin) {
    // Fill method and origin are left at their defaults, which fill from the left: a quarter of
    // 100 pixels ends at x 25, between the samples at 20 and 30. No sprite is set, so a
    // plain-coloured image must honour its fill too.
    Image& bar = Box(canvas->root(), "Bar", Color::Green(), {0, 0}, {0, 0}, {0, 0}, {100, 20});
    bar.SetType(Image::Type::Filled);
    bar.SetFillAmount(0.25f);
    Image& down = Box(canvas->root(), "Down", Color::Red(), {0, 0}, {0, 0}, {120, 0}, {140, 100});
    down.SetType(Image::Type::Filled);
    down.SetFillMethod(Image::FillMethod::Vertical);
    // For a vertical fill the end is the top, so half of the 100 pixels covers y 50 to 100.
    // Filling from the other end would swap the results of the two samples.
    down.SetFillOrigin(Image::FillOrigin::End);
    down.SetFillAmount(0.5f);
    ExpectPixels(Draw(), {
                             {20, 10, kGreen, "inside the first quarter"},
                             {30, 10, kBlack, "past the fill"},
                             {130, 90, kRed, "the top half, filled from the top"},
                             {130, 40, kBlack, "the empty bottom half"},
                         });
}

TEST_F(CanvasDrawing, TextDrawsInsideItsRectInTheColoursOfItsTags) {
    auto* object = engine::Entity::Create("Label");
    object->transform()->SetParent(canvas->root().transform(), false);
    RectTransform& rect = RectTransform::Of(*object);
    rect.SetAnchors({0, 0}, {0, 0});
    // With both anchors and the pivot at the lower left corner, position and size give the
    // rectangle directly: x 5 to 155 and y 40 to 90, the bounds tested in the pixel loop.
    rect.SetPivot({0, 0});
    rect.SetSizeDelta({150, 50});
    rect.SetAnchoredPosition({5, 40});
    auto* text = object->AddComponent<Text>();
    ASSERT_TRUE(text->font()) << "DejaVu Sans is needed";
    text->SetFontSize(40);
    text->SetText("<color=#FF0000>MM</color><color=#00FF00>MM</color>");
    const render::PixelImage image = Draw();

    // All four letters are the same, so the colour changes at half the text's width, measured from
    // the rectangle's left edge at x 5.
    const float split = text->preferredWidth() / 2.0f + 5.0f;
    int red = 0;
    int green = 0;
    int outside = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Color32 seen = ScreenPixel(image, x, y);
            // Skips the background and the dim, antialiased edges of the letters, leaving only
            // clearly lit pixels to be sorted by place and colour.
            if (seen.r < 128 && seen.g < 128) continue;
            const bool inRect = x >= 5 && x < 155 && y >= 40 && y < 90;
            if (!inRect) {
                ++outside;
            } else if (seen.r > 128 && seen.g < 64 && x < split) {
                ++red;
            } else if (seen.g > 128 && seen.r < 64 && x >= split) {
                ++green;
            }
        }
    }
    // A loose lower bound rather than an exact count, so the test does not depend on how the
    // glyphs are rasterised.
    EXPECT_GT(red, 100) << "the first two letters are red and on the left";
    EXPECT_GT(green, 100) << "the last two are green and on the right";
    EXPECT_EQ(outside, 0) << "nothing is drawn outside the label's rectangle";
}

// Glyphs are baked large; drawn at a phone's small sizes a thin stroke must not fall between
// the texels the screen's pixels sample.
TEST_F(CanvasDrawing, SmallTextKeepsItsThinStrokesWhereverItLands) {
    // The last label starts at 4 + 11 x 12.37 = 140.07 and is 10 wide, so this count still fits
    // the 160-pixel canvas. More labels or a wider step would run off its edge.
    constexpr int kLabels = 12;
    std::vector<float> lefts;
    for (int i = 0; i < kLabels; ++i) {
        auto* object = engine::Entity::Create("Label");
        object->transform()->SetParent(canvas->root().transform(), false);
        RectTransform& rect = RectTransform::Of(*object);
        rect.SetAnchors({0, 0}, {0, 0});
        rect.SetPivot({0, 0});
        rect.SetSizeDelta({10, 12});
        // Each label a different fraction of a pixel along.
        const float left = 4.0f + static_cast<float>(i) * 12.37f;
        // The height shifts by a fraction as well, so strokes meet the pixel grid at varied
        // offsets in both directions.
        rect.SetAnchoredPosition({left, 50.3f + 0.29f * static_cast<float>(i)});
        lefts.push_back(left);
        auto* text = object->AddComponent<Text>();
        ASSERT_TRUE(text->font()) << "DejaVu Sans is needed";
        text->SetFontSize(7);
        text->SetText("l");
    }
    const render::PixelImage image = Draw();
    for (int i = 0; i < kLabels; ++i) {
        int brightest = 0;
        // These rows hold every label: the lowest starts at y 50.3 and the highest ends near 65.5.
        // The columns of one label never reach the next, which starts over 12 pixels further on.
        for (int y = 48; y < 66; ++y) {
            for (int x = static_cast<int>(lefts[static_cast<std::size_t>(i)]);
                 x < static_cast<int>(lefts[static_cast<std::size_t>(i)]) + 10; ++x) {
                brightest = std::max(brightest, static_cast<int>(ScreenPixel(image, x, y).g));
            }
        }
        // A stroke thinner than a pixel may be shared between two columns and come out dim, so the
        // bound asks only that it stays visible, not that it reaches full brightness.
        EXPECT_GT(brightest, 60) << "label " << i << ": " << brightest;
    }
}

TEST_F(CanvasDrawing, GraphicWithItsOwnMaterialDrawsThroughItsShaderInARunOfItsOwn) {
    // Every texel has the same colour, so a sample does not depend on where in the picture it
    // falls.
    const auto solid = [](Color32 color) {
        render::PixelImage pixels(2, 2);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 2; ++x) pixels.Set(x, y, color);
        }
        return std::make_shared<const render::Texture>(pixels, render::Texture::Filter::Nearest);
    };
    const auto blue = std::make_shared<const Sprite>(Sprite{"Blue", solid(kBlue), {0, 0, 1, 1}});
    const auto green = solid(kGreen);
    RectTransform& root = canvas->root();
    Box(root, "Plain", Color::Red(), {0, 0}, {0, 0}, {0, 0}, {20, 20});
    Box(root, "Plain", Color::Green(), {0, 0}, {0, 0}, {20, 0}, {40, 20});
    // The picture blended into a second texture by a float of the material.
    const struct {
        // A factor of 0 shows the sprite, 1 the second texture, and 0.5 the mean of blue and
        // green, (0, 128, 128).
        float factor;
        Color32 expected;
    } blends[] = {{0.0f, kBlue}, {0.5f, {0, 128, 128, 255}}, {1.0f, kGreen}};
    for (std::size_t i = 0; i < std::size(blends); ++i) {
        const float left = 40.0f + 20.0f * static_cast<float>(i);
        // White as the image's colour leaves the sprite's own colours unchanged, so only the
        // factor decides the result.
        Image& image = Box(root, "Blended", Color::White(), {0, 0}, {0, 0}, {left, 0}, {left + 20, 20});
        image.SetSprite(blue);
        // A new material for each image, though all three use the same shader and second texture:
        // each needs its own factor, which is why they cannot share a run.
        auto material = std::make_shared<render::Material>(render::Shader::UiBlend());
        material->SetTexture("_LerpTexture", green);
        material->SetFloat("_LerpFactor", blends[i].factor);
        image.SetMaterial(material);
    }
    // Two more plain images after the blended ones show that drawing returns to the shared shader
    // and batches again.
    Box(root, "Plain", Color::Red(), {0, 0}, {0, 0}, {100, 0}, {120, 20});
    Box(root, "Plain", Color::Blue(), {0, 0}, {0, 0}, {120, 0}, {140, 20});
    const render::PixelImage image = Draw();

    ExpectPixels(image, {{10, 10, kRed, "plain before"},
                         {30, 10, kGreen, "plain before"},
                         {110, 10, kRed, "plain after"},
                         {130, 10, kBlue, "plain after"}});
    for (std::size_t i = 0; i < std::size(blends); ++i) {
        // The middle of each 20-pixel image, the first of which starts at x 40.
        const int x = 50 + 20 * static_cast<int>(i);
        const Color32 seen = ScreenPixel(image, x, 10);
        EXPECT_TRUE(Near(seen, blends[i].expected, 4)) << "factor " << blends[i].factor << ": saw " << Describe(seen);
    }
    const auto& runs = canvas->batch().commands();
    // One run for the first plain pair, three for the materials and one for the last pair. The
    // count is asserted because the lines below index into the runs.
    ASSERT_EQ(runs.size(), 5u) << "the plain pairs batch, each material is a run of its own";
    EXPECT_FALSE(runs[0].material);
    EXPECT_TRUE(runs[1].material && runs[2].material && runs[3].material);
    EXPECT_FALSE(runs[4].material);
}

// Writes a fixed second uv set, as an effect laying out a shader's inputs would.
class FixedUv1 final : public BaseMeshEffect {
public:
    engine::Vector2 uv1;
    // Every vertex gets the same value, so interpolation leaves it constant over the whole image
    // and any pixel can be sampled. Positions and the other attributes are left as they were.
    void ModifyMesh(std::vector<UIVertex>& vertices) override {
        for (auto& vertex : vertices) vertex.uv1 = uv1;
    }
};

TEST_F(CanvasDrawing, AGraphicsOwnShaderReadsTheSecondUvSetAndTheFramesGameTime) {
    // Shows uv1 as red and green and "_Time" / 4 as blue.
    const auto shader = std::make_shared<const render::Shader>("Uv1 and time", R"(#version 330 core
layout(location = 0) in vec2 inPosition;
layout(location = 4) in vec2 inUv1;
uniform vec2 _ScreenSize;
out vec2 uv1;
void main() {
    gl_Position = vec4(inPosition / _ScreenSize * 2.0 - 1.0, 0.0, 1.0);
    uv1 = inUv1;
}
)",
                                                               R"(#version 330 core
in vec2 uv1;
uniform float _Time;
out vec4 fragment;
void main() {
    fragment = vec4(uv1, _Time / 4.0, 1.0);
}
)");
    RectTransform& root = canvas->root();
    Image& shown = Box(root, "Shown", Color::White(), {0, 0}, {0, 0}, {0, 0}, {40, 40});
    shown.entity()->AddComponent<FixedUv1>()->uv1 = {0.25f, 0.75f};
    // The test gives the material no values. The shader's screen size and time have to be supplied
    // by the drawing itself, and without the screen size the pixel positions could not be mapped
    // to clip space.
    shown.SetMaterial(std::make_shared<render::Material>(shader));
    // Drawn after the custom shader, to show that the shader does not stay in use for the next
    // graphic.
    Box(root, "Plain", Color::Red(), {0, 0}, {0, 0}, {40, 0}, {80, 40});
    // Two quarter-second frames bring the game time to 0.5 s. Draw runs no frame, so the clock
    // still stands there when the shader reads it.
    for (int i = 0; i < 2; ++i) engine::MainLoop::RunFrame(0.25);
    ASSERT_FLOAT_EQ(engine::Time::time(), 0.5f);

    // 0.25 and 0.75 of 255 round to 64 and 191, and 0.5 / 4 = 0.125 of it to 32.
    ExpectPixels(Draw(), {{20, 20, {64, 191, 32, 255}, "uv1 (0.25, 0.75) at 0.5 s"}, {60, 20, kRed, "the plain image as before"}});
}

}  // namespace
}  // namespace torvane::platform::ui
