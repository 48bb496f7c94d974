#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "ScreenBench.h"
#include "metagame/chests/SettableClock.h"
#include "metagame/profile/ChestInventory.h"
#include "metagame/profile/IProfileAnalytics.h"
#include "metagame/profile/PrivateProfile.h"
#include "metagame/providers/ChestProvider.h"
#include "metagame/support/LoginAnswer.h"
#include "metagame/support/SentRequests.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/render/Batch2D.h"
#include "platform/render/Gl.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/RenderTarget.h"
#include "platform/ui/Canvas.h"
#include "screens/home/BottomBarController.h"
#include "screens/home/HomeController.h"
#include "screens/home/TopBarViewController.h"

namespace {

namespace engine = torvane::platform::engine;
namespace render = torvane::platform::render;
namespace screens = torvane::screens;
namespace views = torvane::views;
using torvane::UniqueId;

// A player with four chests (idle, unlocking, ready, idle) and the daily chest, on the shipped
// configuration; the server is never answered.
class HomeBench final : public torvane::bench::ScreenBench {
public:
    HomeBench() : ScreenBench("screens") {
        _profile = std::make_shared<torvane::PrivateProfile>(torvane::testing::ReadLoginAnswer(torvane::testing::LoginAnswerJson()),
                                                             std::make_shared<torvane::NullProfileAnalytics>(),
                                                             torvane::testing::ShippedConfig(), _clock);
        auto& chests = _profile->ChestInventory();
        for (int slot = 1; slot < 4; ++slot)
            chests.AddChestToSlot(chests.CreateChestItem(UniqueId::Parse(torvane::testing::SilverChest), 1), slot);
        static_cast<void>(chests.StartUnlockingChestSlot(1, _chests));
        chests.GetChestFromSlot(2)->LockedUntil = _clock.UtcNow() - torvane::TimeSpan::FromSeconds(1);
    }

    // The home screen and its bars as the Home state makes them, from the view pool.
    void Cache() {
        loader->CacheView<screens::HomeView>(screens::HomeView::kClassName, 1);
        loader->CacheView<screens::TopBarView>(screens::TopBarView::kClassName, 1);
        loader->CacheView<screens::BottomBarView>(screens::BottomBarView::kClassName, 1);
    }
    void Open() {
        top = std::make_shared<screens::TopBarViewController>(*ui);
        top->Setup(*this, {});
        bottom = std::make_shared<screens::BottomBarController>(*ui);
        bottom->Setup(*this, {});
        home = std::make_shared<screens::HomeController>(*ui);
        home->Setup(*this, {});
        top->Present(false);
        bottom->Present(false);
        home->Present(false);
    }
    void Close() {
        for (auto* controller : std::initializer_list<views::IViewController*>{home.get(), bottom.get(), top.get()}) controller->Dismiss();
        home.reset();
        bottom.reset();
        top.reset();
    }

    std::shared_ptr<torvane::PrivateProfile> profile() const override { return _profile; }
    std::shared_ptr<torvane::ChestProvider> chestProvider() const override { return _chests; }

    std::shared_ptr<screens::TopBarViewController> top;
    std::shared_ptr<screens::BottomBarController> bottom;
    std::shared_ptr<screens::HomeController> home;

private:
    torvane::testing::SettableClock _clock;
    std::shared_ptr<torvane::ChestProvider> _chests =
        std::make_shared<torvane::ChestProvider>(std::make_shared<torvane::testing::SentRequests>());
    std::shared_ptr<torvane::PrivateProfile> _profile;
};

// Home opened from the view pool, to its first frame on the CPU: the three controllers made,
// set up and presented, one frame of the main loop (the slot items' own frame), the canvas
// laid out and its draw list built. The budget is 2 ms.
void BM_HomeFromTheCacheToTheFirstFrame(benchmark::State& state) {
    HomeBench bench;
    torvane::platform::render::Batch2D batch;
    for (auto _ : state) {
        state.PauseTiming();
        bench.Cache();
        state.ResumeTiming();
        bench.Open();
        engine::MainLoop::RunFrame(1.0 / 60.0);
        bench.canvas->UpdateLayout();
        bench.canvas->BuildDrawList(batch);
        benchmark::DoNotOptimize(batch.vertices().data());
        state.PauseTiming();
        bench.Close();
        bench.loader->ClearCache();
        state.ResumeTiming();
    }
    state.counters["quads"] = static_cast<double>(batch.vertices().size() / 4);
}
BENCHMARK(BM_HomeFromTheCacheToTheFirstFrame)->Unit(benchmark::kMicrosecond);

// One frame of the open home screen drawn offscreen at 1280 x 720 on Mesa, to the end of the
// GPU's work. The goal is 60 frames a second or more.
void BM_HomeFrameOffscreen(benchmark::State& state) {
    std::string error;
    auto context = render::OffscreenContext::Create(error);
    if (!context) {
        state.SkipWithError(error.c_str());
        return;
    }
    context->MakeCurrent();
    {
        HomeBench bench;
        render::GlRenderer renderer;
        auto target = std::make_shared<render::RenderTarget>(1280, 720, "bench");
        bench.Cache();
        bench.Open();
        // Shaders compile and the atlases go up on the first frames; time the steady ones.
        for (int warmUp = 0; warmUp < 3; ++warmUp) {
            engine::MainLoop::RunFrame(1.0 / 60.0);
            renderer.BeginFrame(1280, 720, target);
            bench.canvas->Render(renderer);
            renderer.EndFrame();
            glFinish();
        }
        for (auto _ : state) {
            engine::MainLoop::RunFrame(1.0 / 60.0);
            renderer.BeginFrame(1280, 720, target);
            bench.canvas->Render(renderer);
            renderer.EndFrame();
            glFinish();
        }
        state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        bench.Close();
    }
}
BENCHMARK(BM_HomeFrameOffscreen)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
