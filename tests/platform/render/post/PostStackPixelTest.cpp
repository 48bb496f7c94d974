/*
 * Runs the post effects with their real shaders on a 64 by 64 target and judges them by the pixels
 * that come out. A test fills a PixelRig with a colour picture and, where it matters, a distance
 * per pixel, turns effects on in the rig's profile and calls Frame, which uploads both, evaluates
 * the volume stack, renders the chain and reads the colour back. Pictures are flat arrays of four
 * floats per pixel, starting with the bottom row. The rig keeps its feature between frames, so the
 * motion blur test can draw a second frame against the first one's camera.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/render/pipeline/GlCommandBackend.h"
#include "platform/render/post/PostShaders.h"
#include "platform/render/post/PostStackFeature.h"
#include "support/Offscreen.h"

namespace torvane::platform::render {
namespace {

using engine::Matrix4x4;

// The projection, the window depths and the camera's clip planes all use this pair. If they
// differed, an uploaded depth would stand for another distance than the test asked for.
constexpr float kNear = 0.3f;
constexpr float kFar = 100.0f;

// An OpenGL projection with a vertical field of view: degrees times pi / 360 is half the angle in
// radians, so 60 degrees gives a focal length of 1 / tan(30) = 1.732. The camera looks down -z,
// and m32 = -1 puts the distance in front of it into w.
Matrix4x4 Perspective(float fovDegrees, float aspect) {
    const float focal = 1.0f / std::tan(fovDegrees * 3.1415927f / 360.0f);
    Matrix4x4 p = Matrix4x4::Zero();
    p.m00 = focal / aspect;
    p.m11 = focal;
    p.m22 = (kFar + kNear) / (kNear - kFar);
    p.m23 = 2.0f * kFar * kNear / (kNear - kFar);
    p.m32 = -1.0f;
    return p;
}

// The window depth (0..1) of a point that far in front of the camera.
float WindowDepth(float eyeDistance) {
    // The projection's depth after the divide by w, with 2 x 100 x 0.3 = 60: at 0.3 m (100.3 -
    // 200) / 99.7 = -1, at 100 m (100.3 - 0.6) / 99.7 = 1, and at 10 m about 0.946, which becomes
    // a window depth of 0.973. The distance must not be 0.
    const float ndc = ((kFar + kNear) - 2.0f * kFar * kNear / eyeDistance) / (kFar - kNear);
    return ndc * 0.5f + 0.5f;
}

// A small camera target on Mesa with the real shaders: colour and depth go in, the stack
// runs, the colour comes out.
struct PixelRig {
    static constexpr int W = 64;
    static constexpr int H = 64;

    // The offscreen's own size has no bearing on the pictures; they are drawn in the backend's
    // "camera" target of W by H.
    PixelRig() : context(testing::Offscreen::Make(8, 8)) {
        AddPostStackShaders(shaders);
        feature = std::make_unique<PostStackFeature>(shaders);
        RegisterPostStackSettings(stack);
        backend = std::make_unique<GlCommandBackend>();
        backend->CreateTarget("camera", W, H, RenderTextureFormat::Default, true);
        data.camera.id = 1;
        data.camera.scaledPixelWidth = W;
        data.camera.scaledPixelHeight = H;
        data.camera.nearClipPlane = kNear;
        data.camera.farClipPlane = kFar;
        // The aspect of 1 holds because W equals H; it has to follow if either changes.
        data.camera.projection = Perspective(60.0f, 1.0f);
        data.camera.targetDescriptor = {W, H, 24, RenderTextureFormat::Default, 1};
        data.camera.volumes = &stack;
        // A flat wall at 10 m unless a test sets its own depth; several tests focus at 10 m and
        // count on it. Colour has no such default, so a test must call it before Frame.
        Depth([](int, int) { return 10.0f; });
    }

    // Adds the effect to the profile and overrides its switch, since a setting left without an
    // override keeps its default. The component is returned so that the test can override more of
    // it before the next Frame evaluates the profile.
    template <class T>
    T& Turn() {
        T& component = profile.Add<T>();
        component.on.Override(true);
        return component;
    }
    // Colour and depth by pixel (x right, y up).
    void Colour(const std::function<engine::Color(int, int)>& at) {
        input.assign(static_cast<std::size_t>(W * H * 4), 0.0f);
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                const engine::Color c = at(x, y);
                // Pixel (1, 2) starts at (2 x 64 + 1) x 4 = 516.
                float* p = &input[static_cast<std::size_t>((y * W + x) * 4)];
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                p[3] = c.a;
            }
        }
    }
    void Depth(const std::function<float(int, int)>& eyeDistance) {
        depth.assign(static_cast<std::size_t>(W * H), 0.0f);
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) depth[static_cast<std::size_t>(y * W + x)] = WindowDepth(eyeDistance(x, y));
        }
    }
    std::vector<float> Frame() {
        // Both are uploaded again for each frame because the stack leaves its result in the camera
        // target; a second frame would otherwise start from the first one's output.
        backend->Upload("camera", input);
        backend->UploadDepth("camera", depth);
        // One volume at priority 0 carries the whole profile. It has to outlive Evaluate only,
        // which reads it through the span.
        const VolumeStack::Volume volume{&profile, 0.0f};
        stack.Evaluate(std::span(&volume, 1));
        ScriptableRenderContext render(*backend, pool);
        RenderPostStack(*feature, render, data, "camera", "cameraDepth");
        return backend->ReadPixels("camera");
    }
    // Channel 0 is red, which is enough for the grey pictures most tests use.
    static float At(const std::vector<float>& image, int x, int y, int channel = 0) {
        return image[static_cast<std::size_t>((y * W + x) * 4 + channel)];
    }

    // Declared first, so it is made before the backend and feature and destroyed after them, while
    // they may still hold graphics objects.
    std::unique_ptr<testing::Offscreen> context;
    ShaderLibrary shaders;
    std::unique_ptr<PostStackFeature> feature;
    VolumeStack stack;
    VolumeProfile profile;
    RenderingData data;
    CommandBufferPool pool;
    std::unique_ptr<GlCommandBackend> backend;
    std::vector<float> input;
    std::vector<float> depth;
};

// A picture with detail everywhere, within 0..1.
engine::Color Pattern(int x, int y) {
    // Three different periods keep neighbouring pixels apart, so a shift or blur shows up. Pixel
    // (8, 6) is 1/6 red, 1/4 green and, as 14 % 3 = 2, full blue.
    return {static_cast<float>(x % 7) / 6.0f, static_cast<float>(y % 5) / 4.0f, static_cast<float>((x + y) % 3) / 2.0f, 1.0f};
}

TEST(PostStackPixels, EffectsThatShouldDoNothingLeaveThePictureAsItWas) {
    struct Case {
        const char* name;
        std::function<void(PixelRig&)> set;
    } cases[] = {
        {"fog of alpha 0",
         [](PixelRig& rig) {
             rig.Turn<HeightFog>().color.Override({1, 1, 1, 0});
         }},
        {"bloom of intensity 0", [](PixelRig& rig) { rig.Turn<BloomDual>().intensity.Override(0.0f); }},
        {"bloom threshold above every pixel",
         [](PixelRig& rig) {
             // Pattern never exceeds 1, so with a hard threshold of 2 no pixel has light to give.
             BloomDual& bloom = rig.Turn<BloomDual>();
             bloom.threshold.Override(2.0f);
             bloom.softness.Override(0.0f);
         }},
        {"depth of field on an in-focus depth", [](PixelRig& rig) { rig.Turn<DepthOfField>().focusDist.Override(10.0f); }},
        {"occlusion on flat depth",
         [](PixelRig& rig) {
             // The rig's default depth is flat; even a strong power has no step to darken.
             Occlusion& ao = rig.Turn<Occlusion>();
             ao.power.Override(4.0f);
             ao.radius.Override(0.5f);
         }},
        {"motion blur on a static camera's first frame", [](PixelRig& rig) { rig.Turn<MotionBlur>().intensity.Override(1.0f); }},
        {"two of them chained",
         [](PixelRig& rig) {
             rig.Turn<HeightFog>().color.Override({1, 1, 1, 0});
             rig.Turn<BloomDual>().intensity.Override(0.0f);
         }},
    };
    for (const Case& c : cases) {
        // A new rig per case, so that neither settings nor the motion blur's remembered camera
        // reach the next one.
        PixelRig rig;
        rig.Colour(Pattern);
        c.set(rig);
        const auto output = rig.Frame();
        ASSERT_EQ(output.size(), rig.input.size()) << c.name;
        float worst = 0.0f;
        for (std::size_t i = 0; i < output.size(); ++i) worst = std::max(worst, std::abs(output[i] - rig.input[i]));
        // Two steps of an 8-bit channel, about 0.008, are allowed for rounding.
        EXPECT_LE(worst, 2.0f / 255.0f) << c.name;
    }
}

// Occlusion that darkens the far side of the rig's crease by a lot.
void Crease(Occlusion& ao) {
    ao.power.Override(2.0f);
    ao.radius.Override(0.3f);
    ao.downsample.Override(1);
}

// The largest difference between two pictures of the rig.
float Worst(const std::vector<float>& a, const std::vector<float>& b) {
    // Only the length both share is compared, and an empty picture gives 0, which is why the cases
    // below assert equal sizes first.
    float worst = 0.0f;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
    return worst;
}

TEST(PostStackPixels, FoldedPassesDrawWhatTheirSeparatePassesDraw) {
    // Motion blur on a static first frame and fog of alpha 0 change nothing, so each pair
    // differs only in whether the pass was folded into the next one.
    struct Case {
        const char* name;
        std::function<void(PixelRig&)> folded;
        std::function<void(PixelRig&)> separate;
    } cases[] = {
        {"occlusion into the fog",
         [](PixelRig& rig) {
             Crease(rig.Turn<Occlusion>());
             rig.Turn<HeightFog>().heightFalloff.Override(0.3f);
             // Motion blur is there to be the second pass that must remain after the fold; without
             // it the fog would stay separate.
             rig.Turn<MotionBlur>();
         },
         [](PixelRig& rig) {
             Crease(rig.Turn<Occlusion>());
             HeightFog& fog = rig.Turn<HeightFog>();
             fog.heightFalloff.Override(0.3f);
             // Shadowed fog keeps the passes apart; its shadow term is full light.
             fog.shadows.Override(true);
             rig.Turn<MotionBlur>();
         }},
        {"bloom into motion blur",
         [](PixelRig& rig) {
             // The clear fog plays the same part here: with it, two passes remain once the bloom
             // is folded into the motion blur.
             rig.Turn<HeightFog>().color.Override({1, 1, 1, 0});
             rig.Turn<BloomDual>().threshold.Override(0.5f);
             rig.Turn<MotionBlur>();
         },
         [](PixelRig& rig) { rig.Turn<BloomDual>().threshold.Override(0.5f); }},
    };
    const auto draw = [](const std::function<void(PixelRig&)>& set) {
        PixelRig rig;
        // One pixel of 4 stands far above the rest and gives the bloom something to spread.
        rig.Colour([](int x, int y) { return x == 20 && y == 40 ? engine::Color(4, 4, 4, 1) : Pattern(x, y); });
        // A crease for the occlusion to find.
        rig.Depth([](int x, int) { return x < 32 ? 5.0f : 5.4f; });
        set(rig);
        return rig.Frame();
    };
    const auto untouched = draw([](PixelRig&) {});
    for (const Case& c : cases) {
        const auto folded = draw(c.folded);
        const auto separate = draw(c.separate);
        ASSERT_EQ(folded.size(), separate.size()) << c.name;
        EXPECT_LE(Worst(folded, separate), 2.0f / 255.0f) << c.name;
        // Two pictures that both lost the effect would agree as well, so the separate one must
        // also differ clearly from the untouched one.
        EXPECT_GT(Worst(separate, untouched), 0.1f) << c.name << ": the folded effect shows";
    }
    // Without the fog the occlusion alone shows in the first case: the fold kept it.
    const auto occlusionOnly = draw([](PixelRig& rig) {
        Crease(rig.Turn<Occlusion>());
        rig.Turn<HeightFog>().color.Override({1, 1, 1, 0});
        rig.Turn<MotionBlur>();
    });
    EXPECT_GT(Worst(occlusionOnly, untouched), 0.1f);
}

TEST(PostStackPixels, OneBrightPixelBloomsFartherWithMoreLevelsAndLeavesFarPixelsDark) {
    // The light added around the pixel, weighted by its distance: how far the halo reaches.
    const auto spread = [](int levels, float& corner) {
        // Returns the mean distance of the added light: 0.2 at distance 1 and 0.1 at distance 4
        // give (0.2 + 0.4) / 0.3 = 2. A mean does not grow merely because more levels add more
        // light.
        PixelRig rig;
        rig.Colour([](int x, int y) { return x == 32 && y == 32 ? engine::Color(4, 4, 4, 1) : engine::Color(0, 0, 0, 1); });
        BloomDual& bloom = rig.Turn<BloomDual>();
        bloom.levels.Override(levels);
        bloom.threshold.Override(1.0f);
        const auto output = rig.Frame();
        corner = std::max({PixelRig::At(output, 0, 0), PixelRig::At(output, 63, 0), PixelRig::At(output, 0, 63)});
        double light = 0.0;
        double reach = 0.0;
        for (int y = 0; y < PixelRig::H; ++y) {
            for (int x = 0; x < PixelRig::W; ++x) {
                // The source pixel is bright by itself and would drown the halo. Everywhere else
                // the input is black, so any value is added light.
                if (x == 32 && y == 32) continue;
                const double added = PixelRig::At(output, x, y);
                light += added;
                reach += added * std::hypot(x - 32, y - 32);
            }
        }
        EXPECT_GT(light, 0.1) << levels << " levels";
        return light > 0.0 ? reach / light : 0.0;
    };
    float corner = 0.0f;
    const double two = spread(2, corner);
    // Checked before the next call, which overwrites corner. The corner at (0, 0) is about 45
    // pixels from the source.
    EXPECT_EQ(corner, 0.0f) << "two levels reach nowhere near the corners";
    const double three = spread(3, corner);
    const double four = spread(4, corner);
    EXPECT_GT(three, two);
    EXPECT_GT(four, three);
}

TEST(PostStackPixels, DepthOfFieldBlursWhatIsOutOfFocusOnly) {
    // A checkerboard far behind the focus.
    PixelRig rig;
    rig.Colour([](int x, int y) { return (x + y) % 2 ? engine::Color(1, 1, 1, 1) : engine::Color(0, 0, 0, 1); });
    rig.Depth([](int x, int) { return x < 32 ? 10.0f : 60.0f; });
    rig.Turn<DepthOfField>().focusDist.Override(10.0f);
    const auto output = rig.Frame();
    // The range of red in an 8 by 20 block. Blocks starting at 8 and 48 lie well inside the near
    // and far halves, away from the depth step at 32.
    const auto contrast = [&](int x0) {
        float low = 1e9f;
        float high = -1e9f;
        for (int y = 20; y < 40; ++y) {
            for (int x = x0; x < x0 + 8; ++x) {
                low = std::min(low, PixelRig::At(output, x, y));
                high = std::max(high, PixelRig::At(output, x, y));
            }
        }
        return high - low;
    };
    EXPECT_NEAR(contrast(8), 1.0f, 0.01f) << "in focus: as sharp as it was";
    EXPECT_LT(contrast(48), 0.5f) << "out of focus: the checkerboard melts";
}

TEST(PostStackPixels, DepthOfFieldKeepsASharpSubjectOutOfTheBlurBehindIt) {
    // A white square in focus in front of a black background far behind it.
    const auto inSquare = [](int x, int y) { return x >= 24 && x < 40 && y >= 24 && y < 40; };
    PixelRig rig;
    rig.Colour([&](int x, int y) { return inSquare(x, y) ? engine::Color(1, 1, 1, 1) : engine::Color(0, 0, 0, 1); });
    rig.Depth([&](int x, int y) { return inSquare(x, y) ? 10.0f : 60.0f; });
    rig.Turn<DepthOfField>().focusDist.Override(10.0f);
    const auto output = rig.Frame();
    EXPECT_NEAR(PixelRig::At(output, 32, 32), 1.0f, 0.01f) << "the subject stays as it was";
    float halo = 0.0f;
    // Columns 16 to 23 end right beside the square, where a blur that ignored depth would pull in
    // its white.
    for (int x = 16; x < 24; ++x) halo = std::max(halo, PixelRig::At(output, x, 32));
    EXPECT_LT(halo, 0.05f) << "no white spread over the background beside it";
}

TEST(PostStackPixels, FogThinsWithHeight) {
    // A wall 20 m in front of a level camera, black, in white fog: brightness is fog.
    PixelRig rig;
    rig.Colour([](int, int) { return engine::Color(0, 0, 0, 1); });
    rig.Depth([](int, int) { return 20.0f; });
    HeightFog& fog = rig.Turn<HeightFog>();
    fog.lit.Override(false);
    fog.heightFalloff.Override(0.3f);
    const auto output = rig.Frame();
    float below = PixelRig::At(output, 32, 0);
    // Without fog at the bottom, a black picture would pass the row checks below.
    EXPECT_GT(below, 0.1f);
    for (int y = 1; y < PixelRig::H; ++y) {
        const float here = PixelRig::At(output, 32, y);
        // Each row is held against the one under it. Tiny rises could add up over the rows, so the
        // last check also compares top and bottom.
        EXPECT_LE(here, below + 1e-4f) << "row " << y;
        below = here;
    }
    EXPECT_LT(PixelRig::At(output, 32, 63), PixelRig::At(output, 32, 0) * 0.5f);
}

TEST(PostStackPixels, OcclusionDarkensTheFarSideOfACreaseOnly) {
    // The left half stands in front of the right: a crease by 0.4 m, and a car's edge 2.5 m in
    // front of the ground, past twice the occlusion distance (1 m), which leaves no outline.
    struct Case {
        float farDepth;
        bool darkened;
    } cases[] = {{5.4f, true}, {7.5f, false}};
    for (const Case& c : cases) {
        PixelRig rig;
        rig.Colour([](int, int) { return engine::Color(1, 1, 1, 1); });
        rig.Depth([&](int x, int) { return x < 32 ? 5.0f : c.farDepth; });
        Occlusion& ao = rig.Turn<Occlusion>();
        ao.power.Override(2.0f);
        ao.radius.Override(0.3f);
        ao.downsample.Override(1);
        const auto output = rig.Frame();
        // Column 30 is on the near side and columns 32 and 33 are the first of the far side;
        // column 60 is too far off to be reached.
        EXPECT_GE(PixelRig::At(output, 30, 32), 0.98f) << c.farDepth << ": the near side";
        const float byTheStep = std::min(PixelRig::At(output, 32, 32), PixelRig::At(output, 33, 32));
        if (c.darkened) {
            EXPECT_LT(byTheStep, 0.9f) << c.farDepth << ": the far side by the step";
        } else {
            EXPECT_GE(byTheStep, 0.98f) << c.farDepth << ": the far side by the step";
        }
        EXPECT_GE(PixelRig::At(output, 60, 32), 0.98f) << c.farDepth << ": the far side away from the step";
    }
}

TEST(PostStackPixels, MotionBlurSmearsAlongTheCameraMotionOnly) {
    PixelRig rig;
    rig.Colour([](int x, int y) { return x == 32 && y == 32 ? engine::Color(1, 1, 1, 1) : engine::Color(0, 0, 0, 1); });
    rig.Turn<MotionBlur>().intensity.Override(1.0f);
    // The first frame has no earlier camera to compare with, but it has to be drawn so that the
    // second one has.
    const auto first = rig.Frame();
    EXPECT_EQ(PixelRig::At(first, 33, 32), 0.0f) << "the first frame stands still";
    // Half a metre sideways at a depth of 10 m moves the picture by 1.732 x 0.5 / 10 = 0.087 of
    // half the width, about 2.8 pixels.
    rig.data.camera.worldToCamera = Matrix4x4::Translate({-0.5f, 0.0f, 0.0f});
    const auto moved = rig.Frame();
    float sideways = 0.0f;
    for (int x = 24; x < 41; ++x) {
        if (x != 32) sideways += PixelRig::At(moved, x, 32);
    }
    EXPECT_GT(sideways, 0.3f);
    for (int y = 24; y < 41; ++y) {
        if (y == 32) continue;
        EXPECT_EQ(PixelRig::At(moved, 32, y), 0.0f) << "row " << y;
    }
}

}  // namespace
}  // namespace torvane::platform::render
