/*
 * Drives a BackgroundFader through hand-stepped frames and checks it from two sides: the image's
 * sprite and material values, and the colour of a pixel actually rendered offscreen. The fixture
 * builds a canvas with one image and a fader pointing at it; each test calls SetupImage, advances
 * frames with Run, then compares. Since SetupImage itself takes the first step of a fade, a fade
 * swaps its sprite eight frames after the call.
 */
#include "views/BackgroundFader.h"

#include <cstdint>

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
using platform::engine::Entity;
using platform::engine::MainLoop;
using platform::ui::Sprite;
using torvane::testing::Describe;
using torvane::testing::Near;
using torvane::testing::ScreenPixel;

// Opaque and each in a channel of its own, so a blend shows in the pixel how much of each sprite
// it holds.
constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
// A frame of 1/32 s: eight of them make the quarter-second fade exactly.
constexpr double kFrame = 1.0 / 32.0;

// One uniform colour throughout, so the sampled pixel does not depend on where in the sprite it
// falls.
std::shared_ptr<const Sprite> Solid(const char* name, Color32 color) {
    platform::render::PixelImage pixels(4, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) pixels.Set(x, y, color);
    }
    auto texture = std::make_shared<const platform::render::Texture>(pixels, platform::render::Texture::Filter::Nearest);
    return std::make_shared<const Sprite>(Sprite{name, texture, {0, 0, 1, 1}});
}

// A full-screen background image; the fader sits on a child object, so that the fader can be
// made inactive while the picture still shows.
class BackgroundFading : public torvane::testing::FreshWorld {
protected:
    void SetUp() override {
        FreshWorld::SetUp();
        offscreen = torvane::testing::Offscreen::Make(40, 20);
        ASSERT_TRUE(offscreen);
        canvas = platform::ui::Canvas::Create(40, 20);
        auto* background = Entity::Create("Background");
        background->transform()->SetParent(canvas->root().transform(), false);
        auto& rect = platform::ui::RectTransform::Of(*background);
        // Anchors at opposite corners with zero offsets stretch the image over the whole canvas,
        // so the sampled centre pixel lies inside it.
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetOffsetMin({0, 0});
        rect.SetOffsetMax({0, 0});
        image = background->AddComponent<platform::ui::Image>();
        auto* faderObject = Entity::Create("Fader");
        faderObject->transform()->SetParent(background->transform(), false);
        fader = faderObject->AddComponent<BackgroundFader>();
        fader->imageBackground = image;
        // One frame passes with the fader already wired to its image, before a test makes its
        // first SetupImage call.
        MainLoop::RunFrame(kFrame);
    }

    Color32 Shown() {
        offscreen->BeginFrame();
        // Clearing to black, which is none of the test colours, makes an image that was not drawn
        // fail the comparison.
        offscreen->renderer().Clear(Color::Black(), true);
        // Rendering is separate from RunFrame, so looking at the picture does not advance a fade.
        canvas->Render(offscreen->renderer());
        return ScreenPixel(offscreen->EndFrame(), 20, 10);
    }
    // The fallback of -1 lies outside the fade's range of 0 to 1, so a missing property cannot
    // pass for a factor.
    float Factor() const { return image->material()->GetFloat("_LerpFactor", -1.0f); }
    static void Run(int frames) {
        for (int i = 0; i < frames; ++i) MainLoop::RunFrame(kFrame);
    }

    std::unique_ptr<torvane::testing::Offscreen> offscreen;
    platform::ui::Canvas* canvas = nullptr;
    platform::ui::Image* image = nullptr;
    BackgroundFader* fader = nullptr;
    const std::shared_ptr<const Sprite> red = Solid("Red", kRed);
    const std::shared_ptr<const Sprite> blue = Solid("Blue", kBlue);
    const std::shared_ptr<const Sprite> green = Solid("Green", kGreen);
};

TEST_F(BackgroundFading, CrossFadesOverAQuarterSecondThenShowsTheNewSprite) {
    fader->SetupImage(red, true);
    ASSERT_TRUE(image->material());
    EXPECT_NE(image->material(), fader->_imageMaterial) << "the image draws through a copy of its own";
    EXPECT_EQ(image->sprite(), red);
    EXPECT_EQ(Factor(), 0.0f) << "the first call does not fade";
    EXPECT_TRUE(Near(Shown(), kRed)) << Describe(Shown());

    fader->SetupImage(blue, true);  // 1/32 s of the fade at once
    // One step from the call plus three frames is 4/32 s, and 4/32 divided by 1/4 gives the factor
    // 0.5.
    Run(3);                         // 4/32 s: half way
    EXPECT_FLOAT_EQ(Factor(), 0.5f);
    EXPECT_EQ(image->sprite(), red) << "the old sprite stays until the end";
    const Color32 half = Shown();
    EXPECT_TRUE(Near(half, {128, 0, 128, 255}, 4)) << "the mean of red and blue, saw " << Describe(half);

    Run(4);  // 8/32 s: the factor reaches 1 and the frame still shows the blend's far end
    EXPECT_FLOAT_EQ(Factor(), 1.0f);
    EXPECT_TRUE(Near(Shown(), kBlue)) << Describe(Shown());
    // The swap takes a frame of its own: the new sprite becomes the image's sprite and the factor
    // returns to 0, with no visible change because both sides show blue.
    Run(1);
    EXPECT_EQ(image->sprite(), blue);
    EXPECT_EQ(Factor(), 0.0f);
    EXPECT_EQ(image->material()->GetTexture("_LerpTexture"), blue->texture);
    EXPECT_TRUE(Near(Shown(), kBlue)) << Describe(Shown());
}

TEST_F(BackgroundFading, SwapsAtOnceWithoutLerpOrWhenNotActiveAndEnabled) {
    const struct {
        const char* what;
        bool lerp;
        bool active;
        bool enabled;
    } cases[] = {
        {"no lerp asked", false, true, true},
        {"fader's object inactive", true, false, true},
        {"fader disabled", true, true, false},
    };
    for (const auto& c : cases) {
        // Puts red back without a fade, so each case starts from the same picture and a blue
        // result can only come from the call under test.
        fader->SetupImage(red, false);
        // The state is set before the call because the choice between fading and swapping is made
        // inside SetupImage.
        fader->entity()->SetActive(c.active);
        fader->SetEnabled(c.enabled);
        fader->SetupImage(blue, c.lerp);
        EXPECT_EQ(image->sprite(), blue) << c.what;
        EXPECT_EQ(Factor(), 0.0f) << c.what;
        EXPECT_TRUE(Near(Shown(), kBlue)) << c.what << ": " << Describe(Shown());
        // Restored for the next case, which expects to differ from the normal state in one respect
        // only.
        fader->entity()->SetActive(true);
        fader->SetEnabled(true);
    }
}

TEST_F(BackgroundFading, ALaterCallLeavesTheRunningFadeToFinish) {
    fader->SetupImage(red, false);
    fader->SetupImage(blue, true);
    Run(3);
    // Blue is half way through here, so two fades overlap from now on. The blend texture changes
    // to green immediately, while the blue fade keeps the sprite it was started with.
    fader->SetupImage(green, true);
    EXPECT_EQ(image->material()->GetTexture("_LerpTexture"), green->texture);
    // 3 + 5 = 8 frames since the blue call, exactly when that fade swaps its sprite.
    Run(5);
    EXPECT_EQ(image->sprite(), blue) << "the first fade still ends on its own sprite";
    // 5 + 4 = 9 frames since the green call, one more than its fade needs.
    Run(4);
    EXPECT_EQ(image->sprite(), green);
    EXPECT_EQ(Factor(), 0.0f);
    EXPECT_TRUE(Near(Shown(), kGreen)) << Describe(Shown());
}

TEST_F(BackgroundFading, DestroyedFaderMidFadeLeavesTheImageAlone) {
    fader->SetupImage(red, false);
    fader->SetupImage(blue, true);
    Run(2);
    platform::engine::Object::Destroy(fader);
    Run(1);  // the fader goes at the end of this frame
    // Read rather than computed, so the test does not depend on whether the fade still took a step
    // in the frame that removed the fader.
    const float left = Factor();
    // Longer than a whole fade, so a routine still running would have swapped to blue by now.
    Run(12);
    EXPECT_EQ(image->sprite(), red) << "a destroyed fader's routine touches nothing";
    EXPECT_EQ(Factor(), left);
    // The expected colour is the blend frozen at that factor, rounded by adding 0.5: a factor of
    // 0.5 would give 128 red and 128 blue.
    EXPECT_TRUE(
        Near(Shown(), {static_cast<std::uint8_t>(255 * (1 - left) + 0.5f), 0, static_cast<std::uint8_t>(255 * left + 0.5f), 255}, 4))
        << Describe(Shown());
}

TEST_F(BackgroundFading, ImageDestroyedMidFadeEndsTheFadeQuietly) {
    fader->SetupImage(red, false);
    fader->SetupImage(blue, true);
    Run(2);
    platform::engine::Object::Destroy(image);
    // Carries on past the point where the fade would have ended, so its remaining steps and its
    // final swap would all meet the destroyed image.
    Run(12);
    // A new request without an image must also return normally; getting past this call is part of
    // what is tested.
    fader->SetupImage(green, true);
    EXPECT_TRUE(fader->isActiveAndEnabled()) << "the fader lives on without its image";
}

}  // namespace
}  // namespace torvane::views
