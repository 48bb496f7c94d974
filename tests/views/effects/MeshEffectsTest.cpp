/*
 * Checks the components that rewrite a UI image's vertices: gradients, corner alpha, corner
 * cropping, a second uv set and alternating vertex colours. Apart from the alpha gradient, which
 * is handed a vertex list directly, the cases add an effect to an image, set its fields and read
 * the result through Vertices(). Fields changed after the mesh was built need ForceRedraw() or
 * SetVerticesDirty() before the next read. The last case renders through a canvas to show that the
 * colours reach the pixels.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/FreshWorld.h"
#include "support/Offscreen.h"
#include "views/effects/CustomGradientEffect.h"
#include "views/effects/GradientEffectAlpha.h"
#include "views/effects/ImageFillExtension.h"
#include "views/effects/SetUv2Effect.h"
#include "views/effects/VertexColorEffect.h"

namespace torvane::views {
namespace {

using platform::engine::Color;
using platform::engine::Color32;
using platform::engine::Entity;
using platform::engine::Vector2;
using platform::ui::Image;
using platform::ui::RectTransform;
using platform::ui::UIVertex;

constexpr Color32 kWhite{255, 255, 255, 255};
constexpr Color32 kBlack{0, 0, 0, 255};
// Halfway between white and black is 127.5, which the gradient turns into 127; VertexColorEffect
// gives 128 for the same half.
constexpr Color32 kHalf{127, 127, 127, 255};

// A 100 x 50 image whose rectangle runs from (0, 0) to (100, 50) in its own space.
Image& MakeImage() {
    auto* object = Entity::Create("Image");
    RectTransform& rect = RectTransform::Of(*object);
    // The corner pivot puts local (0, 0) at the bottom left; with a centred one the vertices would
    // run from -50 to 50.
    rect.SetPivot({0.0f, 0.0f});
    rect.SetSizeDelta({100.0f, 50.0f});
    return *object->AddComponent<Image>();
}

// The colour of the image's vertex at that corner of its rectangle.
Color32 ColorAt(Image& image, float x, float y) {
    for (const UIVertex& vertex : image.Vertices()) {
        if (vertex.position.x == x && vertex.position.y == y) return vertex.color;
    }
    // Recorded without stopping the test; the default colour returned next is a filler for the
    // caller's comparison.
    ADD_FAILURE() << "no vertex at " << x << "," << y;
    return {};
}

class MeshEffects : public testing::FreshWorld {};

TEST_F(MeshEffects, GradientsPutTheirColoursAtTheEndsTheyName) {
    struct Case {
        const char* what;
        CustomGradientEffect::Type type;
        float offset;
        Color32 bottomLeft, topLeft, topRight, bottomRight;
    };
    // No case sets colours, so the default pair is checked as well: white at the start, black at
    // the end. The horizontal position is x / 100 minus the offset.
    const Case cases[] = {
        {"horizontal", CustomGradientEffect::Type::Horizontal, 0.0f, kWhite, kWhite, kBlack, kBlack},
        // t is -0.5 on the left, clamped to the start, and 0.5 on the right.
        {"horizontal, offset half", CustomGradientEffect::Type::Horizontal, 0.5f, kWhite, kWhite, kHalf, kHalf},
        {"vertical: start at the top", CustomGradientEffect::Type::Vertical, 0.0f, kBlack, kWhite, kWhite, kBlack},
    };
    for (const Case& c : cases) {
        Image& image = MakeImage();
        auto* gradient = image.entity()->AddComponent<CustomGradientEffect>();
        gradient->GradientType = c.type;
        gradient->Offset = c.offset;
        // Assigning the fields does not by itself rebuild the mesh, so a redraw is asked for.
        gradient->ForceRedraw();
        EXPECT_EQ(ColorAt(image, 0, 0), c.bottomLeft) << c.what;
        EXPECT_EQ(ColorAt(image, 0, 50), c.topLeft) << c.what;
        EXPECT_EQ(ColorAt(image, 100, 50), c.topRight) << c.what;
        EXPECT_EQ(ColorAt(image, 100, 0), c.bottomRight) << c.what;
        EXPECT_EQ(image.Vertices().size(), 4u) << "the canvas still gets one quad";
    }
}

TEST_F(MeshEffects, AnimatedGradientSweepsAndWrapsBackToTheStart) {
    Image& image = MakeImage();
    auto* gradient = image.entity()->AddComponent<CustomGradientEffect>();
    gradient->GradientType = CustomGradientEffect::Type::Horizontal;
    gradient->AnimateColor = true;
    // Half a unit of animation time per second, one step per rebuild: four frames of 0.25 s.
    for (int frame = 0; frame < 4; ++frame) {
        platform::engine::MainLoop::RunFrame(0.25);
        // The animation steps during a rebuild, and reading the vertices is what asks for one
        // here, as no canvas draws the image.
        image.Vertices();
    }
    // 4 x 0.25 s x 0.5 = 0.5, which is added to the position: 0.5 on the left, 1.5 on the right.
    // Past 1 the blend runs from black back to white, so both edges show the same grey.
    EXPECT_FLOAT_EQ(gradient->animationTime(), 0.5f);
    EXPECT_EQ(ColorAt(image, 0, 0), kHalf) << "t = 0.5 at the left edge";
    EXPECT_EQ(ColorAt(image, 100, 0), kHalf) << "t = 1.5 at the right edge, blended from the end back to the start";
}

TEST_F(MeshEffects, GradientOverAFlatGraphicTakesOneEndInsteadOfDividingByZero) {
    Image& image = MakeImage();
    // With no width or height there is nothing to divide a position by, so it counts as 0.
    // Horizontally that is the left end, the white start; vertically it is the bottom, the black
    // end.
    RectTransform::Of(*image.entity()).SetSizeDelta({0.0f, 0.0f});
    auto* gradient = image.entity()->AddComponent<CustomGradientEffect>();
    gradient->GradientType = CustomGradientEffect::Type::Horizontal;
    ASSERT_EQ(image.Vertices().size(), 4u);
    for (const UIVertex& vertex : image.Vertices()) EXPECT_EQ(vertex.color, kWhite);
    gradient->GradientType = CustomGradientEffect::Type::Vertical;
    gradient->ForceRedraw();
    for (const UIVertex& vertex : image.Vertices()) EXPECT_EQ(vertex.color, kBlack);
}

TEST_F(MeshEffects, AlphaGradientSetsCornerAlphaAndCountsTheCentreAsBottomLeft) {
    auto* object = Entity::Create("Label");
    RectTransform::Of(*object).SetSizeDelta({100.0f, 100.0f});  // centred: the centre is (0, 0)
    auto* alpha = object->AddComponent<GradientEffectAlpha>();
    // The order is top left, top right, bottom left, bottom right.
    alpha->SetColors(10, 20, 30, 40);
    struct Case {
        float x, y;
        std::uint8_t alpha;
    };
    // The last three points lie on a centre line. A vertex counts as right or top when strictly
    // beyond the centre, so (0, 0) takes the bottom left 30, (10, 0) the bottom right 40 and (0,
    // 10) the top left 10.
    const Case cases[] = {{-10, 10, 10}, {10, 10, 20}, {-10, -10, 30}, {10, -10, 40}, {0, 0, 30}, {10, 0, 40}, {0, 10, 10}};
    std::vector<UIVertex> vertices;
    for (const Case& c : cases) {
        UIVertex vertex;
        vertex.position = {c.x, c.y, 0.0f};
        vertex.color = {1, 2, 3, 255};
        vertices.push_back(vertex);
    }
    alpha->ModifyMesh(vertices);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        EXPECT_EQ(vertices[i].color, (Color32{1, 2, 3, cases[i].alpha})) << cases[i].x << "," << cases[i].y;
    }

    // With this flag the index decides instead of the position: in a group of four the first two
    // vertices get the top left alpha, the next two the bottom left. Vertex 4, at the centre, goes
    // from 30 to 10. Reusing the list also shows that alpha is replaced, not multiplied: vertex 1
    // goes from 20 to exactly 10.
    alpha->_multipleLines = true;
    alpha->ModifyMesh(vertices);
    const std::uint8_t lines[] = {10, 10, 30, 30, 10, 10, 30};
    for (std::size_t i = 0; i < vertices.size(); ++i) EXPECT_EQ(vertices[i].color.a, lines[i]) << "vertex " << i;
}

TEST_F(MeshEffects, FillExtensionCropsCornersInwardAndNeverOutward) {
    Image& image = MakeImage();
    auto* fill = image.entity()->AddComponent<ImageFillExtension>();
    // The lambda returns by value, so this is a copy that later rebuilds of the image cannot
    // change.
    const std::vector<UIVertex> plain = [&] {
        fill->SetEnabled(false);
        return image.Vertices();
    }();
    fill->SetEnabled(true);
    const auto& same = image.Vertices();
    for (std::size_t i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(same[i].position, plain[i].position);
        EXPECT_EQ(same[i].uv0, plain[i].uv0);
    }

    // Offsets apply per corner: 100 - 20 = 80 and 50 - 10 = 40, with uv 80 / 100 and 40 / 50,
    // while the top left stays put and the quad stops being a rectangle. At the bottom left, -5
    // would leave the bounds and is held at 0.
    fill->_topRightOffset = {-20.0f, -10.0f};
    fill->_bottomLeftOffset = {-5.0f, -5.0f};
    image.SetVerticesDirty();
    const auto& cropped = image.Vertices();
    // Order: bottom left, top left, top right, bottom right.
    EXPECT_EQ(cropped[2].position, (platform::engine::Vector3{80.0f, 40.0f, 0.0f}));
    EXPECT_EQ(cropped[2].uv0, (Vector2{0.8f, 0.8f})) << "the texture is cut as far as the corner moved";
    EXPECT_EQ(cropped[0].position, (platform::engine::Vector3{0.0f, 0.0f, 0.0f})) << "an outward offset stops at the bounds";
    EXPECT_EQ(cropped[0].uv0, (Vector2{0.0f, 0.0f}));
    EXPECT_EQ(cropped[1].position, plain[1].position);
}

TEST_F(MeshEffects, SecondUvSetFollowsThePositionAndVertexColoursTakeTurns) {
    Image& image = MakeImage();
    auto* uv2 = image.entity()->AddComponent<SetUv2Effect>();
    uv2->_offset = {10.0f, 0.0f};
    uv2->_tiling = {0.5f, 2.0f};
    auto* colours = image.entity()->AddComponent<VertexColorEffect>();
    colours->_colors = {Color(1.0f, 0.0f, 0.0f, 1.0f), Color(0.5f, 0.5f, 2.0f, -1.0f)};
    const auto& vertices = image.Vertices();
    ASSERT_EQ(vertices.size(), 4u);
    // The offset is added before the tiling: (100 + 10) x 0.5 = 55 and (50 + 0) x 2 = 100. The
    // other order would give 60 for x.
    EXPECT_EQ(vertices[2].uv1, (Vector2{55.0f, 100.0f}));
    EXPECT_EQ(vertices[0].uv1, (Vector2{5.0f, 0.0f}));
    EXPECT_EQ(vertices[2].uv0, (Vector2{1.0f, 1.0f})) << "the first uv set stays";
    // 0.5 * 255 = 127.5 rounds to the even 128; channels are clamped to 0..1.
    const Color32 expected[] = {{255, 0, 0, 255}, {128, 128, 255, 0}, {255, 0, 0, 255}, {128, 128, 255, 0}};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(vertices[i].color, expected[i]) << "vertex " << i;

    colours->_colors.clear();
    image.SetVerticesDirty();
    for (const UIVertex& vertex : image.Vertices()) EXPECT_EQ(vertex.color, kWhite) << "an empty list leaves the colours";
}

TEST_F(MeshEffects, AGradientImageIsDrawnWithItsColours) {
    auto offscreen = torvane::testing::Offscreen::Make(120, 60);
    ASSERT_TRUE(offscreen);
    auto* canvas = platform::ui::Canvas::Create(120, 60);
    Image& image = MakeImage();
    image.transform()->SetParent(canvas->root().transform(), false);
    RectTransform& rect = RectTransform::Of(*image.entity());
    rect.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    // The image covers x 10 to 110 on the canvas. The samples at 11 and 108 lie about 1.5 % in
    // from the ends, where the main channel is near 251, hence limits instead of exact colours.
    rect.SetAnchoredPosition({10.0f, 5.0f});
    auto* gradient = image.entity()->AddComponent<CustomGradientEffect>();
    gradient->GradientType = CustomGradientEffect::Type::Horizontal;
    gradient->SetColors({255, 0, 0, 255}, {0, 0, 255, 255});
    offscreen->BeginFrame();
    offscreen->renderer().Clear(Color::Black(), true);
    canvas->Render(offscreen->renderer());
    const auto frame = offscreen->EndFrame();
    const Color32 left = torvane::testing::ScreenPixel(frame, 11, 30);
    const Color32 right = torvane::testing::ScreenPixel(frame, 108, 30);
    EXPECT_GT(left.r, 240) << torvane::testing::Describe(left);
    EXPECT_LT(left.b, 15) << torvane::testing::Describe(left);
    EXPECT_GT(right.b, 240) << torvane::testing::Describe(right);
    EXPECT_LT(right.r, 15) << torvane::testing::Describe(right);
    EXPECT_TRUE(torvane::testing::Near(torvane::testing::ScreenPixel(frame, 5, 30), {0, 0, 0, 255})) << "nothing left of the image";
}

}  // namespace
}  // namespace torvane::views
