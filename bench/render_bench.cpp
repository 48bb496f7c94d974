#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/render/Gl.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/pipeline/GlCommandBackend.h"
#include "platform/render/pipeline/RecordingBackend.h"
#include "platform/render/post/PostShaders.h"
#include "platform/render/post/PostStackFeature.h"

namespace {

using namespace torvane::platform::render;

// The first N effects of the chain's order, each with a race's settings.
VolumeProfile Effects(int count) {
    VolumeProfile profile;
    if (count > 0) {
        Occlusion& occlusion = profile.Add<Occlusion>();
        occlusion.on.Override(true);
        occlusion.power.Override(1.6f);
    }
    if (count > 1) profile.Add<HeightFog>().on.Override(true);
    if (count > 2) profile.Add<DepthOfField>().on.Override(true);
    if (count > 3) profile.Add<BloomDual>().on.Override(true);
    if (count > 4) profile.Add<MotionBlur>().on.Override(true);
    return profile;
}

struct Chain {
    Chain(int width, int height, int effects) : profile(Effects(effects)) {
        AddPostStackShaders(shaders);
        feature = std::make_unique<PostStackFeature>(shaders);
        RegisterPostStackSettings(stack);
        const VolumeStack::Volume volume{&profile, 0.0f};
        stack.Evaluate(std::span(&volume, 1));
        data.camera.id = 1;
        data.camera.scaledPixelWidth = width;
        data.camera.scaledPixelHeight = height;
        data.camera.targetDescriptor = {width, height, 24, RenderTextureFormat::Default, 1};
        data.camera.volumes = &stack;
    }
    void Frame(RenderBackend& backend) {
        ScriptableRenderContext context(backend, pool);
        RenderPostStack(*feature, context, data, "camera", "cameraDepth");
    }

    ShaderLibrary shaders;
    std::unique_ptr<PostStackFeature> feature;
    VolumeStack stack;
    VolumeProfile profile;
    RenderingData data;
    CommandBufferPool pool;
};

// Takes the buffers and does nothing: what the chain costs the CPU to record.
class DiscardBackend final : public RenderBackend {
public:
    void Execute(const CommandBuffer& buffer) override { benchmark::DoNotOptimize(buffer.commands().size()); }
};

// The whole chain on Mesa's llvmpipe over a camera target of that size, waited for with
// glFinish: milliseconds per frame by the number of effects on (0 to 5, in the chain's order),
// with 8-bit colour as the race runs it (hdr 0) and with half floats (hdr 1).
void BM_PostChainOffscreen(benchmark::State& state) {
    std::string error;
    auto context = OffscreenContext::Create(error);
    if (!context) {
        state.SkipWithError(error.c_str());
        return;
    }
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    {
        GlCommandBackend backend(state.range(3) == 1);
        backend.CreateTarget("camera", width, height, RenderTextureFormat::Default, true);
        std::vector<float> depth(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        for (std::size_t i = 0; i < depth.size(); ++i) depth[i] = 0.9f + 0.1f * static_cast<float>(i % 97) / 97.0f;
        backend.UploadDepth("camera", depth);
        Chain chain(width, height, static_cast<int>(state.range(2)));
        chain.Frame(backend);
        glFinish();
        for (auto _ : state) {
            chain.Frame(backend);
            glFinish();
        }
        state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["targetsMade"] = backend.temporariesCreated();
    }
}
BENCHMARK(BM_PostChainOffscreen)
    ->ArgsProduct({{1280}, {720}, {0, 1, 2, 3, 4, 5}, {0}})
    ->ArgsProduct({{1080}, {2340}, {1, 3, 5}, {0}})
    ->Args({1280, 720, 5, 1})
    ->Args({1080, 2340, 5, 1})
    ->ArgNames({"w", "h", "effects", "hdr"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The CPU side of the chain: passes gathered, settings packed and commands recorded for one
// camera, handed to a backend that does nothing.
void BM_PostChainCpu(benchmark::State& state) {
    Chain chain(1280, 720, static_cast<int>(state.range(0)));
    DiscardBackend backend;
    for (auto _ : state) chain.Frame(backend);
}
BENCHMARK(BM_PostChainCpu)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
