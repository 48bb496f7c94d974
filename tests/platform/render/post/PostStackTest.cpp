/*
 * Checks what the post stack asks of the graphics backend, with a recording backend in its place,
 * so that no pixels are computed. StackRig draws one camera's frames through a ScriptableRenderer
 * with the PostStackFeature as its only feature; tests turn effects on in its profile, call Frame
 * and read passes, temporaries and material values afterwards. The recording grows from frame to
 * frame until it is cleared, so a test that looks at a later frame clears it first. Expected sizes
 * derive from the rig's 1280 by 720 camera, and the last test needs no rig, as it covers the
 * volume stack alone.
 */
#include "platform/render/post/PostStackFeature.h"

#include <gtest/gtest.h>

#include "platform/engine/services/Random.h"
#include "platform/render/pipeline/RecordingBackend.h"

namespace torvane::platform::render {
namespace {

// Every effect's shader with five passes that compute nothing: the recording needs names only.
ShaderLibrary StubShaders() {
    ShaderLibrary shaders;
    for (const char* name : {OcclusionPass::ShaderName, HeightFogPass::ShaderName, DepthOfFieldPass::ShaderName, BloomDualPass::ShaderName,
                             MotionBlurPass::ShaderName, MotionVectorPass::ShaderName}) {
        shaders.Add(std::make_shared<PassShader>(name, std::vector<PassShader::Pass>(5)));
    }
    return shaders;
}

// One camera's frames through the stack into a recording, checking after each that the
// frame kept the rules: every temporary released, no blit into its own source, every
// pooled buffer given back.
struct StackRig {
    // The feature is built from the member, not from the parameter, which has been moved from by
    // then. This works because shaders is declared before feature.
    explicit StackRig(ShaderLibrary library = StubShaders()) : shaders(std::move(library)), feature(shaders) {
        RegisterPostStackSettings(stack);
        data.camera.id = 1;
        data.camera.scaledPixelWidth = 1280;
        data.camera.scaledPixelHeight = 720;
        data.camera.targetDescriptor = {1280, 720, 24, RenderTextureFormat::Default, 1};
        data.camera.volumes = &stack;
        renderer.SetCameraColorTarget("_CameraColorTexture");
    }

    // Adds the effect to the profile and overrides its switch. The order of these calls is the
    // order in the profile, not the order in which the effects run.
    template <class T>
    T& Turn() {
        T& component = profile.Add<T>();
        component.on.Override(true);
        return component;
    }

    void Frame() {
        const VolumeStack::Volume volume{&profile, 0.0f};
        stack.Evaluate(std::span(&volume, 1));
        ScriptableRenderContext context(recording, pool);
        ScriptableRendererFeature* features[] = {&feature};
        renderer.Render(features, context, data);
        // A failure prints the whole recording, which shows the command that broke the rule.
        EXPECT_TRUE(recording.liveTemporaries().empty()) << recording.Log();
        EXPECT_TRUE(recording.feedbackBlits().empty()) << recording.Log();
        EXPECT_TRUE(recording.strayReleases().empty()) << recording.Log();
        EXPECT_EQ(pool.taken(), 0);
    }

    // The buffers that carried work, in order, each once per run of them.
    std::vector<std::string> Buffers() const {
        std::vector<std::string> names;
        for (const auto& entry : recording.entries()) {
            // The entries of these two buffers are setup and cleanup around the passes, not work
            // of an effect.
            if (entry.buffer == "Configure" || entry.buffer == "FrameCleanup") continue;
            // Only neighbours are merged: A, A, B, A gives A, B, A, so a buffer that came back
            // later would still show.
            if (names.empty() || names.back() != entry.buffer) names.push_back(entry.buffer);
        }
        return names;
    }

    std::vector<command::Blit> Blits() const { return recording.All<command::Blit>(); }
    std::vector<command::GetTemporaryRT> Temporaries() const { return recording.All<command::GetTemporaryRT>(); }

    ShaderLibrary shaders;
    PostStackFeature feature;
    VolumeStack stack;
    VolumeProfile profile;
    RenderingData data;
    ScriptableRenderer renderer;
    RecordingBackend recording;
    CommandBufferPool pool;
};

// With a single effect the chain ends in a temporary, so a copy pass named "PostStack" brings the
// result back to the camera target; with two effects the second one already draws there.
TEST(PostStack, ChainsTheActiveEffectsInFixedOrder) {
    struct Case {
        const char* name;
        std::function<void(StackRig&)> turnOn;
        std::vector<std::string> buffers;
    } cases[] = {
        {"none", [](StackRig&) {}, {}},
        {"one effect gets the copy pass", [](StackRig& rig) { rig.Turn<BloomDual>(); }, {"BloomDual", "PostStack"}},
        {"two in the volume's reverse order",
         [](StackRig& rig) {
             rig.Turn<BloomDual>();
             rig.Turn<Occlusion>();
         },
         {"Occlusion", "BloomDual"}},
        {"all five, motion vectors first",
         [](StackRig& rig) {
             // Turned on in the reverse of the running order. Occlusion and bloom are folded in
             // this case, yet their buffers appear, because they still record work of their own
             // before the pass that takes them over.
             rig.Turn<MotionBlur>();
             rig.Turn<BloomDual>();
             rig.Turn<DepthOfField>();
             rig.Turn<HeightFog>();
             rig.Turn<Occlusion>();
         },
         {"Render Motion Vectors", "Occlusion", "HeightFog", "DepthOfField", "BloomDual", "Render Motion Blur"}},
        {"motion blur at intensity 0 is off, its vectors too", [](StackRig& rig) { rig.Turn<MotionBlur>().intensity.Override(0.0f); }, {}},
        {"motion blur alone", [](StackRig& rig) { rig.Turn<MotionBlur>(); }, {"Render Motion Vectors", "Render Motion Blur", "PostStack"}},
    };
    for (const Case& c : cases) {
        StackRig rig;
        c.turnOn(rig);
        rig.Frame();
        EXPECT_EQ(rig.Buffers(), c.buffers) << c.name;
        if (c.buffers.empty()) {
            // Buffers leaves out setup and cleanup, so the raw entries are checked too.
            EXPECT_TRUE(rig.recording.entries().empty()) << c.name << ": nothing is allocated either";
        }
    }
}

// No pass may read the target it draws to. The first hop leaves the camera target for _MainTex1,
// further hops alternate, and the last one lands in the camera target again, by a copy if there
// was just one effect.
TEST(PostStack, PingPongsBetweenTheCameraTargetAndTwoTemporaries) {
    struct Case {
        int effects;
        // Each chain pass's last blit: what it read and where it drew.
        std::vector<std::pair<std::string, std::string>> hops;
    } cases[] = {
        {1, {{"_CameraColorTexture", "_MainTex1"}, {"_MainTex1", "_CameraColorTexture"}}},
        {2, {{"_CameraColorTexture", "_MainTex1"}, {"_MainTex1", "_CameraColorTexture"}}},
        {3, {{"_CameraColorTexture", "_MainTex1"}, {"_MainTex1", "_MainTex0"}, {"_MainTex0", "_CameraColorTexture"}}},
    };
    for (const Case& c : cases) {
        StackRig rig;
        // Effects with one final blit each: fog, depth of field in debug, motion blur.
        rig.Turn<HeightFog>();
        if (c.effects >= 2) rig.Turn<MotionBlur>();
        // Depth of field runs between fog and motion blur although it is turned on last. Its debug
        // view draws a single blit, where the normal view draws three.
        if (c.effects >= 3) rig.Turn<DepthOfField>().debug.Override(true);
        rig.Frame();
        std::vector<std::pair<std::string, std::string>> hops;
        for (const auto& entry : rig.recording.entries()) {
            const auto* blit = std::get_if<command::Blit>(&entry.command);
            // The motion vectors go to a texture of their own and are not a hop of the chain. The
            // resolved destination gives the real target behind the name a blit was recorded with.
            if (blit && entry.buffer != "Render Motion Vectors") hops.emplace_back(blit->source, entry.resolvedDestination);
        }
        EXPECT_EQ(hops, c.hops) << c.effects << " effects";
        auto temporaries = rig.Temporaries();
        // Motion vectors come first among the temporaries; without them the two ping-pong targets
        // are at the front in every case, even for one effect.
        std::erase_if(temporaries, [](const auto& t) { return t.name == MotionVectorPass::TextureName; });
        ASSERT_GE(temporaries.size(), 2u);
        EXPECT_EQ(temporaries[0].name, "_MainTex0");
        EXPECT_EQ(temporaries[1].name, "_MainTex1");
        // The camera's size and format but no depth bits, although the camera target has 24.
        EXPECT_EQ(temporaries[1].descriptor, (RenderTextureDescriptor{1280, 720, 0, RenderTextureFormat::Default, 1}));
        EXPECT_EQ(temporaries[1].filter, FilterMode::Point);
        EXPECT_TRUE(rig.feature.targetManager.textures.empty());
    }
}

// The full-size blits of a frame (into the camera target or a ping-pong target): each
// buffer with the shader pass it drew, the copy pass as pass 0.
std::vector<std::pair<std::string, int>> FullSizeBlits(const RecordingBackend& recording) {
    std::vector<std::pair<std::string, int>> blits;
    for (const auto& entry : recording.entries()) {
        const auto* blit = std::get_if<command::Blit>(&entry.command);
        if (blit == nullptr) continue;
        // Blits into an effect's smaller textures fall through here, so a folded effect leaves no
        // entry even though it still drew those.
        if (entry.resolvedDestination == "_CameraColorTexture" || entry.resolvedDestination.starts_with("_MainTex")) {
            blits.emplace_back(entry.buffer, blit->pass);
        }
    }
    return blits;
}

// A fold saves one full-size blit by letting the next pass apply both effects. The expected pass
// numbers tell which variant was drawn: fog 0 plain, 2 shadowed, 3 with occlusion; motion blur 0
// plain, 2 with bloom; occlusion 1 and bloom 3 are their own composites, occlusion 2 and bloom 4
// their debug views.
TEST(PostStack, FoldsOcclusionIntoTheFogAndBloomIntoMotionBlurWhenTwoPassesRemain) {
    using Blits = std::vector<std::pair<std::string, int>>;
    struct Case {
        const char* name;
        std::function<void(StackRig&)> turnOn;
        Blits blits;
    } cases[] = {
        {"occlusion into the fog",
         [](StackRig& rig) {
             rig.Turn<Occlusion>();
             rig.Turn<HeightFog>();
             rig.Turn<BloomDual>();
         },
         {{"HeightFog", 3}, {"BloomDual", 3}}},
        {"not when the fog would be left alone, needing the copy",
         [](StackRig& rig) {
             // Folding would leave the fog as the only pass, and its copy would cost the blit that
             // was saved: two full-size blits either way.
             rig.Turn<Occlusion>();
             rig.Turn<HeightFog>();
         },
         {{"Occlusion", 1}, {"HeightFog", 0}}},
        {"not the occlusion's debug view",
         [](StackRig& rig) {
             // A debug view shows the effect's own result, so it must keep a pass of its own.
             rig.Turn<Occlusion>().debug.Override(true);
             rig.Turn<HeightFog>();
             rig.Turn<BloomDual>();
         },
         {{"Occlusion", 2}, {"HeightFog", 0}, {"BloomDual", 3}}},
        {"not into shadowed fog",
         [](StackRig& rig) {
             rig.Turn<Occlusion>();
             rig.Turn<HeightFog>().shadows.Override(true);
             rig.Turn<BloomDual>();
         },
         {{"Occlusion", 1}, {"HeightFog", 2}, {"BloomDual", 3}}},
        {"bloom into motion blur",
         [](StackRig& rig) {
             rig.Turn<HeightFog>();
             rig.Turn<BloomDual>();
             rig.Turn<MotionBlur>();
         },
         {{"HeightFog", 0}, {"Render Motion Blur", 2}}},
        {"not the bloom's debug view",
         [](StackRig& rig) {
             rig.Turn<HeightFog>();
             rig.Turn<BloomDual>().debug.Override(true);
             rig.Turn<MotionBlur>();
         },
         {{"HeightFog", 0}, {"BloomDual", 4}, {"Render Motion Blur", 0}}},
        {"not with depth of field between",
         [](StackRig& rig) {
             // Neither the fog nor the motion blur, the two passes that can take another effect
             // in, is on, so all three draw for themselves.
             rig.Turn<Occlusion>();
             rig.Turn<DepthOfField>();
             rig.Turn<BloomDual>();
         },
         {{"Occlusion", 1}, {"DepthOfField", 2}, {"BloomDual", 3}}},
        {"all five: both",
         [](StackRig& rig) {
             // Five effects become three full-size passes, and the third ends in the camera target
             // without a copy.
             rig.Turn<Occlusion>();
             rig.Turn<HeightFog>();
             rig.Turn<DepthOfField>();
             rig.Turn<BloomDual>();
             rig.Turn<MotionBlur>();
         },
         {{"HeightFog", 3}, {"DepthOfField", 2}, {"Render Motion Blur", 2}}},
    };
    for (const Case& c : cases) {
        StackRig rig;
        c.turnOn(rig);
        rig.Frame();
        EXPECT_EQ(FullSizeBlits(rig.recording), c.blits) << c.name;
    }

    // The next frame decides again: without the fog, the occlusion darkens the frame itself.
    StackRig rig;
    rig.Turn<Occlusion>();
    HeightFog& fog = rig.Turn<HeightFog>();
    rig.Turn<BloomDual>();
    rig.Frame();
    // The fog stays in the profile and is only switched off, so a fold decision kept from the
    // first frame would show up as a missing occlusion pass.
    fog.on.Override(false);
    rig.recording.Clear();
    rig.Frame();
    EXPECT_EQ(FullSizeBlits(rig.recording), (Blits{{"Occlusion", 1}, {"BloomDual", 3}}));
}

TEST(PostStack, SkipsAnEffectWhoseShaderIsMissing) {
    ShaderLibrary shaders = StubShaders();
    // Taken out before the rig builds its feature from the library.
    shaders.Remove(HeightFogPass::ShaderName);
    StackRig rig(std::move(shaders));
    rig.Turn<Occlusion>();
    rig.Turn<HeightFog>();
    rig.Turn<BloomDual>();
    rig.Frame();
    // The absence of a copy pass shows that the fog is not counted: the two effects that run hop
    // out and back by themselves.
    EXPECT_EQ(rig.Buffers(), (std::vector<std::string>{"Occlusion", "BloomDual"}));
}

TEST(PostStack, RunsNothingForAReflectionCamera) {
    StackRig rig;
    rig.Turn<BloomDual>();
    rig.Turn<MotionBlur>();
    rig.data.camera.isReflection = true;
    rig.Frame();
    EXPECT_TRUE(rig.recording.entries().empty());
    // No matrix is stored for camera 1 either, so a skipped frame leaves nothing behind for a
    // later one to compare with.
    EXPECT_EQ(rig.feature.motionBlurPass().motionVectorPass().PreviousVP(1), nullptr);
}

TEST(BloomDualPass, HalvesEachLevelAndWalksDownAndBackUp) {
    // Passes: 0 the first step down with the threshold, 5 two steps down in one, 1 a last
    // single step down, 2 each step up (the first one two levels up from four levels on), 3
    // the composite.
    struct Case {
        // The levels asked for are held to 2 to 6. Each size is half the one before, rounded down
        // and at least 1: 45 gives 22, then 11.
        int levels;
        int width;
        int height;
        std::vector<std::pair<int, int>> sizes;
        // Six levels traced: pass 0 draws level 0, two passes 5 reach levels 2 and 4, pass 1 draws
        // level 5. On the way up the first pass 2 goes from 5 to 3 and three more reach 2, 1 and
        // 0, then 3 composites. With five levels the second pass 5 already ends on the smallest,
        // so there is no pass 1.
        std::vector<int> passes;
    } cases[] = {
        {2, 1280, 720, {{640, 360}, {320, 180}}, {0, 1, 2, 3}},
        {1, 1280, 720, {{640, 360}, {320, 180}}, {0, 1, 2, 3}},  // below the range: 2
        {6, 1280, 720, {{640, 360}, {320, 180}, {160, 90}, {80, 45}, {40, 22}, {20, 11}}, {0, 5, 5, 1, 2, 2, 2, 2, 3}},
        {9, 1280, 720, {{640, 360}, {320, 180}, {160, 90}, {80, 45}, {40, 22}, {20, 11}}, {0, 5, 5, 1, 2, 2, 2, 2, 3}},  // above: 6
        {5, 1280, 720, {{640, 360}, {320, 180}, {160, 90}, {80, 45}, {40, 22}}, {0, 5, 5, 2, 2, 2, 3}},
        {4, 1081, 720, {{540, 360}, {270, 180}, {135, 90}, {67, 45}}, {0, 5, 1, 2, 2, 3}},
        // Narrower than 2^levels: the small levels keep one pixel instead of none.
        {6, 40, 20, {{20, 10}, {10, 5}, {5, 2}, {2, 1}, {1, 1}, {1, 1}}, {0, 5, 5, 1, 2, 2, 2, 2, 3}},
    };
    for (const Case& c : cases) {
        StackRig rig;
        // Only the scaled pixel size changes, not the target descriptor, so this also checks which
        // of the two the bloom sizes follow.
        rig.data.camera.scaledPixelWidth = c.width;
        rig.data.camera.scaledPixelHeight = c.height;
        rig.Turn<BloomDual>().levels.Override(c.levels);
        rig.Frame();
        std::vector<std::pair<int, int>> sizes;
        for (const auto& temporary : rig.Temporaries()) {
            if (temporary.name.starts_with("_BloomTex")) {
                // Counting by the sizes gathered so far also proves that the levels are allocated
                // from the largest down.
                EXPECT_EQ(temporary.name, "_BloomTex" + std::to_string(sizes.size()));
                EXPECT_EQ(temporary.filter, FilterMode::Bilinear);
                sizes.emplace_back(temporary.descriptor.width, temporary.descriptor.height);
            }
        }
        EXPECT_EQ(sizes, c.sizes) << "levels " << c.levels << " width " << c.width;
        std::vector<int> passes;
        for (const auto& blit : rig.Blits()) {
            // The closing copy has no material and is no part of the bloom's walk.
            if (blit.material) passes.push_back(blit.pass);
        }
        EXPECT_EQ(passes, c.passes) << "levels " << c.levels;
    }
}

TEST(BloomDualPass, DebugChangesOnlyTheLastPassAndParamsCarryTheSettings) {
    StackRig rig;
    BloomDual& bloom = rig.Turn<BloomDual>();
    bloom.debug.Override(true);
    bloom.intensity.Override(12.0f);  // held to 10
    rig.Frame();
    const auto blits = rig.Blits();
    // Bloom is alone here, so the last blit is the copy and the one before it is the composite, in
    // its debug variant 4 instead of 3.
    EXPECT_EQ(blits[blits.size() - 2].pass, 4);
    EXPECT_EQ(rig.feature.bloomPass().material()->GetVector("_Params"), engine::Vector4(10.0f, 0.9f, 0.1f, 0.0f));
    const auto globals = rig.recording.All<command::SetGlobalTexture>();
    ASSERT_EQ(globals.size(), 1u);
    EXPECT_EQ(globals[0].name, "_BloomTex");
    // The composite reads the largest level, where the walk back up ends.
    EXPECT_EQ(globals[0].target, "_BloomTex0");
}

// The third parameter is 1 / focusFade, 0.5 for the default fade of 2. A fade of 0 is raised to
// MinFocusFade first, which keeps the division finite.
TEST(DepthOfFieldPass, ParamsTargetsAndDebug) {
    struct Case {
        const char* name;
        std::function<void(DepthOfField&)> set;
        engine::Vector4 params;
        std::pair<int, int> size;
        std::vector<std::string> destinations;
    } cases[] = {
        {"defaults", [](DepthOfField&) {}, {10.0f, 1.0f, 0.5f, 0.01f}, {640, 360}, {"_CocTex", "_DofTex", "_CameraColorTexture"}},
        {"downsample 0 is 1",
         [](DepthOfField& d) { d.downsample.Override(0); },
         {10.0f, 1.0f, 0.5f, 0.01f},
         {1280, 720},
         {"_CocTex", "_DofTex", "_CameraColorTexture"}},
        {"downsample 7 is 4",
         [](DepthOfField& d) { d.downsample.Override(7); },
         {10.0f, 1.0f, 0.5f, 0.01f},
         {320, 180},
         {"_CocTex", "_DofTex", "_CameraColorTexture"}},
        {"a zero fade stays finite",
         [](DepthOfField& d) { d.focusFade.Override(0.0f); },
         {10.0f, 1.0f, 1.0f / DepthOfFieldPass::MinFocusFade, 0.01f},
         {640, 360},
         {"_CocTex", "_DofTex", "_CameraColorTexture"}},
        {"debug writes the circle of confusion only",
         [](DepthOfField& d) { d.debug.Override(true); },
         {10.0f, 1.0f, 0.5f, 0.01f},
         {640, 360},
         {"_CameraColorTexture"}},
    };
    for (const Case& c : cases) {
        StackRig rig;
        c.set(rig.Turn<DepthOfField>());
        rig.Frame();
        EXPECT_EQ(rig.feature.depthOfFieldPass().material()->GetVector("_Params"), c.params) << c.name;
        const auto temporaries = rig.Temporaries();
        // The two ping-pong targets come first, so the pass's own textures are numbers 2 and 3.
        // The debug case allocates both as well, although it draws just one blit.
        ASSERT_EQ(temporaries.size(), 4u) << c.name;
        EXPECT_EQ(temporaries[2].name, "_CocTex");
        EXPECT_EQ(temporaries[2].descriptor.colorFormat, RenderTextureFormat::R8);
        // Both textures divide the camera's size by the downsample, which is held to 1 to 4: 1280
        // by 720 becomes 640 by 360 at the default, and 320 by 180 when 7 is asked for.
        EXPECT_EQ(std::make_pair(temporaries[2].descriptor.width, temporaries[2].descriptor.height), c.size) << c.name;
        EXPECT_EQ(temporaries[3].name, "_DofTex");
        EXPECT_EQ(temporaries[3].descriptor.depthBufferBits, 0);
        EXPECT_EQ(std::make_pair(temporaries[3].descriptor.width, temporaries[3].descriptor.height), c.size) << c.name;
        std::vector<std::string> destinations;
        for (const auto& entry : rig.recording.entries()) {
            if (std::holds_alternative<command::Blit>(entry.command) && entry.buffer == "DepthOfField")
                destinations.push_back(entry.resolvedDestination);
        }
        // A lone effect writes the first ping-pong target, not the camera's; compare by role.
        for (auto& destination : destinations) {
            if (destination == "_MainTex1") destination = "_CameraColorTexture";
        }
        EXPECT_EQ(destinations, c.destinations) << c.name;
    }
}

TEST(SpiralOffsets, LengthsStepBySixteenthsAndTheSharedGeneratorIsLeftAlone) {
    engine::Random::InitState(77);
    // Takes the value the seed gives first, then seeds again: if building the rig drew from or
    // re-seeded the shared generator, the next value would differ.
    const float expected = engine::Random::Value();
    engine::Random::InitState(77);
    StackRig rig;
    EXPECT_EQ(engine::Random::Value(), expected) << "making the passes must not re-seed the shared generator";
    // The depth of field's offsets belong to the class and the occlusion's to the pass object,
    // hence the two ways to reach them.
    for (const auto* offsets : {&DepthOfFieldPass::offsets, &rig.feature.occlusionPass().offsets}) {
        ASSERT_EQ(offsets->size(), 16u);
        for (std::size_t i = 0; i < 16; ++i) {
            const engine::Vector4 o = (*offsets)[i];
            // z is the offset's length, from 1/16 up to 1, and w its inverse: entry 3 has length
            // 0.25 and w = 4. No length is 0, so w stays finite.
            EXPECT_NEAR(o.z, 0.0625f * static_cast<float>(i + 1), 1e-5f);
            EXPECT_NEAR(std::sqrt(o.x * o.x + o.y * o.y), o.z, 1e-5f);
            EXPECT_NEAR(o.w, 1.0f / o.z, 1e-3f);
        }
    }
    StackRig again;
    EXPECT_EQ(again.feature.occlusionPass().offsets[3], rig.feature.occlusionPass().offsets[3]) << "deterministic";
}

TEST(HeightFogPass, ColourParamsAndShadowTarget) {
    StackRig rig;
    rig.data.fogColor = engine::Color(0.5f, 0.6f, 0.7f, 1.0f);
    rig.Turn<HeightFog>().color.Override(engine::Color(1.0f, 0.5f, 1.0f, 0.5f));
    rig.Frame();
    // The scene's fog colour times the effect's: 0.5 x 1, 0.6 x 0.5 and 0.7 x 1, with alpha 1 x
    // 0.5.
    const engine::Vector4 colour = rig.feature.heightFogPass().material()->GetVector("_Color");
    EXPECT_NEAR(colour.x, 0.5f, 1e-6f);
    EXPECT_NEAR(colour.y, 0.3f, 1e-6f);
    EXPECT_NEAR(colour.z, 0.7f, 1e-6f);
    EXPECT_NEAR(colour.w, 0.5f, 1e-6f);
    EXPECT_EQ(rig.feature.heightFogPass().material()->GetVector("_Params"), engine::Vector4(0.0f, 1.0f, 1.0f, 0.0f));
    // These are the two ping-pong targets.
    EXPECT_EQ(rig.Temporaries().size(), 2u) << "no shadow target without shadows";

    StackRig shadowed;
    HeightFog& fog = shadowed.Turn<HeightFog>();
    fog.shadows.Override(true);
    fog.downsample.Override(3);
    shadowed.Frame();
    const auto temporaries = shadowed.Temporaries();
    ASSERT_EQ(temporaries.size(), 3u);
    EXPECT_EQ(temporaries[2].name, "_FogShadowsTex");
    // 1280 / 3 is rounded down to 426; 720 / 3 is exactly 240.
    EXPECT_EQ(temporaries[2].descriptor.width, 426);
    EXPECT_EQ(temporaries[2].descriptor.height, 240);
    EXPECT_EQ(temporaries[2].descriptor.colorFormat, RenderTextureFormat::R8);
    std::vector<int> passes;
    for (const auto& blit : shadowed.Blits()) {
        if (blit.material) passes.push_back(blit.pass);
    }
    // Pass 1 fills the shadow target and pass 2 draws the fog with it; the copy has no material
    // and is not counted.
    EXPECT_EQ(passes, (std::vector<int>{1, 2}));
}

TEST(OcclusionPass, ParamsFollowTheDownsampleAndTheFieldOfView) {
    struct Case {
        int downsample;
        float half;
    } cases[] = {{1, 0.0f}, {2, 0.5f}, {3, 0.0f}, {4, 0.5f}};
    for (const Case& c : cases) {
        Occlusion settings;
        settings.downsample.Override(c.downsample);
        // The last component is 0.5 for an even downsample and 0 for an odd one.
        EXPECT_EQ(OcclusionPass::Params(settings).w, c.half) << c.downsample;
    }
    // The default downsample is 2, which gives the 0.5 here and the 640 wide target below.
    EXPECT_EQ(OcclusionPass::Params(Occlusion()), engine::Vector4(0.1f, 1.0f, 0.0f, 0.5f));
    EXPECT_NEAR(OcclusionPass::TanFildOfView(60.0f), 1.7320508f, 1e-5f);

    StackRig rig;
    rig.data.camera.fieldOfView = 60.0f;
    rig.Turn<Occlusion>().debug.Override(true);
    rig.Frame();
    EXPECT_NEAR(rig.feature.occlusionPass().material()->GetFloat("_TanFildOfView"), 1.7320508f, 1e-5f);
    std::vector<int> passes;
    for (const auto& blit : rig.Blits()) {
        if (blit.material) passes.push_back(blit.pass);
    }
    // Pass 0 computes the occlusion, and 2 shows it in place of pass 1, which would darken the
    // picture.
    EXPECT_EQ(passes, (std::vector<int>{0, 2}));
    EXPECT_EQ(rig.Temporaries()[2].descriptor.width, 640);
}

// Motion vectors need the camera's matrix of its own last frame. It is kept by camera id, so
// cameras that draw in turn do not see each other's movement.
TEST(MotionVectorPass, KeepsThePreviousMatrixPerCamera) {
    StackRig rig;
    rig.Turn<MotionBlur>();
    rig.data.camera.worldToCamera = engine::Matrix4x4::Translate({1.0f, 0.0f, 0.0f});
    rig.Frame();
    // Projection times view, taken while the rig still holds the first frame's camera, for use
    // again after the third frame.
    const auto firstVP = rig.data.camera.projection * rig.data.camera.worldToCamera;
    const auto previous = rig.recording.All<command::SetGlobalMatrix>();
    ASSERT_FALSE(previous.empty());
    EXPECT_EQ(previous[0].name, "_PreviousVP");
    EXPECT_EQ(previous[0].value, firstVP) << "the first frame compares with itself";

    // Another camera in between leaves the first one's matrix alone.
    const RenderingData first = rig.data;
    // The copy taken above holds the first camera's id and matrices, so assigning it back later
    // makes the rig camera 1 again.
    rig.data.camera.id = 2;
    rig.data.camera.worldToCamera = engine::Matrix4x4::Translate({0.0f, 5.0f, 0.0f});
    rig.Frame();
    rig.data = first;
    rig.data.camera.worldToCamera = engine::Matrix4x4::Translate({2.0f, 0.0f, 0.0f});
    // Without this, entry 0 would still be the first frame's matrix, which equals firstVP too, and
    // the check would pass whatever the third frame did.
    rig.recording.Clear();
    rig.Frame();
    EXPECT_EQ(rig.recording.All<command::SetGlobalMatrix>()[0].value, firstVP);
    // The motion vector texture is allocated before the ping-pong targets, so it is temporary 0 of
    // this frame.
    const auto vectors = rig.Temporaries()[0];
    EXPECT_EQ(vectors.name, MotionVectorPass::TextureName);
    EXPECT_EQ(vectors.descriptor.colorFormat, RenderTextureFormat::RGHalf);
    EXPECT_EQ(vectors.descriptor.depthBufferBits, 24);
}

TEST(MotionBlurPass, DebugSetsTheLevelsAndTakesPassOne) {
    StackRig rig;
    MotionBlur& blur = rig.Turn<MotionBlur>();
    blur.debug.Override(true);
    // The upper level lies outside the range and reaches the material as 1; the lower one passes
    // unchanged.
    blur.displayLevel.Override({0.25f, 3.0f});
    rig.Frame();
    const PassMaterial& material = *rig.feature.motionBlurPass().material();
    EXPECT_EQ(material.GetVector("_Levels"), engine::Vector4(0.25f, 1.0f, 0.0f, 0.0f));
    EXPECT_EQ(material.GetFloat("_Intensity"), 0.5f);
    EXPECT_EQ(rig.Blits().back().pass, 0) << "the copy pass ends the chain";
    // Motion blur is the only effect, so its own blit is the one before the copy.
    EXPECT_EQ(rig.Blits()[rig.Blits().size() - 2].pass, 1);
    CommandBuffer* none = nullptr;
    // Cleanup without a command buffer throws instead of skipping the release.
    EXPECT_THROW(rig.feature.motionBlurPass().motionVectorPass().FrameCleanup(none), std::invalid_argument);
}

// Evaluate starts from the defaults and lays the volumes over them by rising priority, then the
// camera's profile on top. A volume changes only what it overrides, so one effect can take its
// values from several profiles.
TEST(VolumeStack, LaterPriorityThenTheCameraOverrideAndValuesAreHeldToRange) {
    VolumeStack stack;
    RegisterPostStackSettings(stack);
    VolumeProfile low;
    low.Add<BloomDual>().intensity.Override(2.0f);
    low.Get<BloomDual>()->threshold.Override(1.5f);
    VolumeProfile high;
    high.Add<BloomDual>().intensity.Override(3.0f);
    VolumeProfile camera;
    // Neither volume touches the switch, so the bloom is active through the camera's profile
    // alone.
    camera.Add<BloomDual>().on.Override(true);
    camera.Add<Occlusion>().power.Override(9.0f);
    // The higher priority stands first in the array, so a stack that merely went by position would
    // let the lower one win.
    const VolumeStack::Volume volumes[] = {{&high, 5.0f}, {&low, 1.0f}};
    stack.Evaluate(volumes, &camera);
    const BloomDual& bloom = *stack.Get<BloomDual>();
    EXPECT_TRUE(bloom.IsActive());
    // Both volumes set the intensity and priority 5 wins; the threshold is overridden by the lower
    // one alone and survives.
    EXPECT_EQ(bloom.intensity.value(), 3.0f);
    EXPECT_EQ(bloom.threshold.value(), 1.5f);
    // The override of 9 is held to the top of its range.
    EXPECT_EQ(stack.Get<Occlusion>()->power.value(), 4.0f);
    // No profile mentions depth of field, so its default shows.
    EXPECT_EQ(stack.Get<DepthOfField>()->focusFade.value(), 2.0f);

    stack.Evaluate({});
    EXPECT_FALSE(stack.Get<BloomDual>()->IsActive()) << "a frame without the volumes is back to the defaults";
    // Holding to the range applies to overridden values: the 9 above became 4, but an untouched 0
    // is not raised.
    EXPECT_EQ(stack.Get<Occlusion>()->power.value(), 0.0f) << "the default stands below the range";
}

}  // namespace
}  // namespace torvane::platform::render
