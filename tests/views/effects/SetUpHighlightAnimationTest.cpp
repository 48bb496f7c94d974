/*
 * Checks a component that sweeps a coloured band across a UI image through a material of the
 * image's own. The fixture builds a row of plain images around one highlighted element; a
 * zero-length frame lets the component start and give the image its material, RunTo() advances
 * game time, and Draw() renders without advancing it. The settings are copied to the material at
 * the start, so the cases set the component's fields before that frame and change the image's
 * material after it.
 */
#include "views/effects/SetUpHighlightAnimation.h"

#include <optional>
#include <utility>

#include <gtest/gtest.h>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/FreshWorld.h"
#include "support/Offscreen.h"

namespace torvane::views {
namespace {

using platform::engine::Color;
using platform::engine::Color32;
using platform::engine::Entity;
using platform::engine::MainLoop;
using platform::engine::Time;
using platform::engine::Vector2;
using platform::engine::Vector4;
using platform::ui::Image;
using platform::ui::RectTransform;
using torvane::testing::Describe;
using torvane::testing::Near;
using torvane::testing::ScreenPixel;

constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
// The highlighted element covers x 20..100 and the whole height, 80 x 80; two plain images of
// green stand on either side of it.
constexpr int kLeft = 20;
constexpr int kSize = 80;

// The picture blue, the band red; a band a quarter of the element wide crossing in 1 s of
// every 2 s, its centre at -0.125 + 1.25 t of the element.
class Highlighting : public torvane::testing::FreshWorld {
protected:
    void SetUp() override {
        FreshWorld::SetUp();
        offscreen = torvane::testing::Offscreen::Make(120, kSize);
        ASSERT_TRUE(offscreen);
        canvas = platform::ui::Canvas::Create(120, kSize);
        // Boxes are drawn in the order they are created here, which leaves the highlighted element
        // between two pairs of plain ones; the batching case counts on this arrangement.
        Box("Plain", 0, 10);
        Box("Plain", 10, kLeft);
        image = &Box("Highlighted", kLeft, kLeft + kSize);
        image->SetColor(Color::Blue());
        Box("Plain", kLeft + kSize, 110);
        Box("Plain", 110, 120);
        effect = image->entity()->AddComponent<SetUpHighlightAnimation>();
        effect->_color = Color::Red();
        // Half the band is 0.125 of the element, so a run from -0.125 to 1.125 starts and ends
        // with the band just outside. In pixels the band is 0.25 x 80 = 20 wide.
        effect->_width = 0.25f;
        effect->_cicleTime = 1.0f;
        effect->_timeStep = 2.0f;
    }

    Image& Box(const char* name, int left, int right) {
        auto* object = Entity::Create(name);
        object->transform()->SetParent(canvas->root().transform(), false);
        RectTransform& rect = RectTransform::Of(*object);
        // Anchored to the left edge over the full height, so the offsets are the pixel columns of
        // the two sides and zero vertical offsets fill the canvas.
        rect.SetAnchors({0, 0}, {0, 1});
        rect.SetOffsetMin({static_cast<float>(left), 0});
        rect.SetOffsetMax({static_cast<float>(right), 0});
        auto* box = object->AddComponent<Image>();
        box->SetColor(Color::Green());
        return *box;
    }

    // Runs frames until game time reaches `seconds` (steps under the engine's clamp).
    static void RunTo(double seconds) {
        while (Time::timeAsDouble() < seconds - 1e-6) MainLoop::RunFrame(std::min(0.25, seconds - Time::timeAsDouble()));
    }

    platform::render::PixelImage Draw() {
        offscreen->BeginFrame();
        offscreen->renderer().Clear(Color::Black(), true);
        canvas->Render(offscreen->renderer());
        return offscreen->EndFrame();
    }

    std::unique_ptr<torvane::testing::Offscreen> offscreen;
    platform::ui::Canvas* canvas = nullptr;
    Image* image = nullptr;
    SetUpHighlightAnimation* effect = nullptr;
};

TEST_F(Highlighting, StartGivesTheGraphicItsOwnCopyWithTheBandSettings) {
    effect->_direction = {0.0f, 1.0f};
    effect->_fadeOnBothSides = true;
    // A frame of zero seconds runs the component's start without moving the band's clock.
    MainLoop::RunFrame(0.0);
    const auto& material = image->material();
    ASSERT_TRUE(material);
    EXPECT_NE(material, effect->_highlightAnimation) << "a copy, not the shared material";
    EXPECT_EQ(material->shader(), platform::render::Shader::UiHighlight());
    // The first two parts are the direction; the -1 in the third stands for fading on both sides.
    EXPECT_EQ(material->GetVector("_Direction"), Vector4(0.0f, 1.0f, -1.0f, 0.0f));
    // The fallback black differs from the expected red, so a colour that was not written fails the
    // check.
    EXPECT_EQ(material->GetColor("_Color", Color::Black()), Color::Red());
    EXPECT_EQ(material->GetFloat("_Width"), 0.25f);
    EXPECT_EQ(material->GetFloat("_CicleTime"), 1.0f);
    EXPECT_EQ(material->GetFloat("_TimeStep"), 2.0f);
    EXPECT_FALSE(effect->_highlightAnimation->HasProperty("_Width")) << "the shared material stays as it was";
}

TEST_F(Highlighting, EveryRebuildGivesEachVertexItsLocalPositionAsUv1) {
    MainLoop::RunFrame(0.0);
    RectTransform& rect = image->rectTransform();
    // The centre pivot, then one at the corner and a narrower rectangle, off the origin.
    for (const auto& [pivot, width] : {std::pair{Vector2{0.5f, 0.5f}, 80.0f}, std::pair{Vector2{0.0f, 0.0f}, 30.0f}}) {
        rect.SetPivot(pivot);
        rect.SetOffsetMin({static_cast<float>(kLeft), 0});
        rect.SetOffsetMax({static_cast<float>(kLeft) + width, 0});
        canvas->UpdateLayout();
        const auto& vertices = image->Vertices();
        ASSERT_EQ(vertices.size(), 4u);
        for (const auto& vertex : vertices) {
            EXPECT_EQ(vertex.uv1, Vector2(vertex.position.x, vertex.position.y)) << "width " << width;
        }
        const auto own = rect.rect();
        ASSERT_EQ(own.width, width);
        // Left, bottom, right and top in local space: (-40, -40, 40, 40) for the centre pivot at
        // width 80, (0, 0, 30, 80) for the corner pivot at width 30. They have to follow the
        // changed rectangle, not stay as first set.
        EXPECT_EQ(image->material()->GetVector("_Bounds"), Vector4(own.x, own.y, own.x + own.width, own.y + own.height))
            << "the extent of the mesh, width " << width;
    }
}

TEST_F(Highlighting, TheBandCrossesTheElementOnceEachTimeStep) {
    // Band centres: 0.3 s at 0.25 of the element, 0.7 s at 0.75; 1.5 s waits for the next
    // cycle, which at 2.3 s stands where 0.3 s did. A direction down runs from the top.
    const struct {
        // Times do not fall from row to row, because game time is only run forward.
        double time;
        // The length does not matter: (0, -2) moves like (0, -1). At 6.3 s, which is 0.3 s into a
        // cycle, the band stands 0.25 from the top, row 60 counted from the bottom.
        Vector2 direction;
        // Empty while the band waits between two runs; both halves are then checked as far points.
        std::optional<Vector2> inside;  // element-relative pixel under the band
        Vector2 far;                    // one far from it
    } cases[] = {
        {0.3, {1, 0}, Vector2{20, 40}, {60, 40}},  {0.7, {1, 0}, Vector2{60, 40}, {20, 40}}, {1.5, {1, 0}, std::nullopt, {20, 40}},
        {1.5, {1, 0}, std::nullopt, {60, 40}},     {2.3, {1, 0}, Vector2{20, 10}, {60, 70}}, {4.3, {0, 1}, Vector2{60, 20}, {20, 60}},
        {6.3, {0, -2}, Vector2{20, 60}, {60, 20}},
    };
    MainLoop::RunFrame(0.0);
    for (const auto& c : cases) {
        // Set on the image's own material, which exists since the first frame; a third part of 0
        // gives a solid band.
        image->material()->SetVector("_Direction", Vector4(c.direction.x, c.direction.y, 0.0f, 0.0f));
        RunTo(c.time);
        const auto shown = Draw();
        const auto at = [&](Vector2 p) { return ScreenPixel(shown, kLeft + static_cast<int>(p.x), static_cast<int>(p.y)); };
        if (c.inside) {
            EXPECT_TRUE(Near(at(*c.inside), kRed)) << c.time << " s: " << Describe(at(*c.inside));
        }
        EXPECT_TRUE(Near(at(c.far), kBlue)) << c.time << " s: " << Describe(at(c.far));
        EXPECT_TRUE(Near(ScreenPixel(shown, 15, 40), kGreen)) << "plain images around it stay plain";
    }
}

TEST_F(Highlighting, FadingOnBothSidesThinsTheBandTowardItsEdges) {
    // At 0.3 s the centre is at 0.25 of the element (x 20), the band 0.125 each side of it.
    const struct {
        bool fade;
        int x;
        // A fading band falls off linearly to nothing 10 pixels from its centre. Pixels are
        // sampled at their middle, so x 20 is 0.5 off and gives 1 - 0.05 = 0.95, and x 25 is 5.5
        // off and gives 0.45.
        float strength;  // share of the band's colour
    } cases[] = {
        {false, 20, 1.0f}, {false, 25, 1.0f}, {false, 35, 0.0f}, {true, 20, 0.95f}, {true, 25, 0.45f}, {true, 35, 0.0f},
    };
    MainLoop::RunFrame(0.0);
    RunTo(0.3);
    // No frame runs between the cases, so they all see the band at the same place.
    for (const auto& c : cases) {
        image->material()->SetVector("_Direction", Vector4(1.0f, 0.0f, c.fade ? -1.0f : 0.0f, 0.0f));
        const Color32 seen = ScreenPixel(Draw(), kLeft + c.x, 40);
        const Color32 expected{static_cast<std::uint8_t>(255.0f * c.strength + 0.5f), 0,
                               static_cast<std::uint8_t>(255.0f * (1.0f - c.strength) + 0.5f), 255};
        EXPECT_TRUE(Near(seen, expected, 4)) << (c.fade ? "fading" : "solid") << " at " << c.x << ": " << Describe(seen);
    }
}

TEST_F(Highlighting, TheElementIsARunOfItsOwnAndPlainOnceTheAnimationIsRemoved) {
    MainLoop::RunFrame(0.0);
    RunTo(0.3);
    Draw();
    const auto& runs = canvas->batch().commands();
    ASSERT_EQ(runs.size(), 3u) << "the plain pairs on either side still batch";
    EXPECT_TRUE(runs[1].material);
    // Two quads of six indices each; the element's own material is what keeps the two pairs in
    // separate runs.
    EXPECT_EQ(runs[0].indexCount, 12u);
    EXPECT_EQ(runs[2].indexCount, 12u);

    effect->RemoveAnimation();
    EXPECT_FALSE(image->material());
    const auto shown = Draw();
    // This pixel lay at the middle of the band at 0.3 s, and time has not moved since, so blue
    // here means the band is gone.
    EXPECT_TRUE(Near(ScreenPixel(shown, kLeft + 20, 40), kBlue)) << Describe(ScreenPixel(shown, kLeft + 20, 40));
    EXPECT_EQ(canvas->batch().commands().size(), 1u) << "a plain image joins its neighbours again";
}

TEST_F(Highlighting, WithoutAGraphicNothingHappens) {
    const struct {
        const char* what;
        // One object has no image from the start, the other loses it while the component is
        // running; RemoveAnimation() is called in both states.
        bool destroyImage;
    } cases[] = {{"no graphic on the object", false}, {"graphic destroyed after start", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* object = Entity::Create("Bare");
        object->transform()->SetParent(canvas->root().transform(), false);
        Image* own = c.destroyImage ? object->AddComponent<Image>() : nullptr;
        auto* bare = object->AddComponent<SetUpHighlightAnimation>();
        MainLoop::RunFrame(0.0);
        if (own) {
            platform::engine::Object::Destroy(own);
            // One more frame lets the component run with its image gone before it is asked to
            // remove anything.
            MainLoop::RunFrame(0.0);
        }
        bare->RemoveAnimation();
        Draw();
        EXPECT_TRUE(image->material()) << "the highlighted image next to it keeps its animation";
    }
}

}  // namespace
}  // namespace torvane::views
