/*
 * Measures reopening the store screen from a view pool with twenty packs. The packs are parsed
 * from JSON once, ahead of the timed loop; each iteration then turns them into a fresh model,
 * loads the view, fills and presents it, lays out the canvas, runs one frame and gives the view
 * back. The canvas, the loader and its pool outlive the iterations, so every LoadView has to be
 * paired with an Unload.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "config/chests/StorePackDataJson.h"
#include "config/json/JsonMapping.h"
#include "config/rewards/RewardJson.h"
#include "config/store/BuyableInfoJson.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/World.h"
#include "platform/engine/services/Resources.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Sprite.h"
#include "screens/store/StoreController.h"
#include "screens/store/StoreView.h"
#include "views/ResourcePoolViewLoader.h"

namespace {

using torvane::StorePackData;
using torvane::screens::StoreController;
using torvane::screens::StoreModel;
using torvane::screens::StoreView;

// Ten gem packs and ten coin packs, priced in the other currency.
std::vector<std::shared_ptr<StorePackData>> TwentyPacks() {
    std::vector<std::shared_ptr<StorePackData>> packs;
    for (int i = 0; i < 20; ++i) {
        const bool gems = i % 2 == 0;
        // The id takes 36 characters and the terminator one more, so 40 bytes suffice; i = 7 ends
        // in 000000000007, which keeps the twenty ids distinct.
        char id[40];
        std::snprintf(id, sizeof id, "0a1b2c3d-0000-4000-8000-%012d", i);
        auto pack = std::make_shared<StorePackData>();
        torvane::ReadJsonText(std::string(R"({"id": ")") + id + R"(", "category": ")" + (gems ? "Hard" : "Soft") + R"(", "picture": ")" +
                                  (gems ? "HardCurrency" : "SoftCurrency") + R"("})",
                              *pack);
        // Runs from 1000 (i = 0) to 20000 (i = 19). For a gem pack it is the soft currency price,
        // for a coin pack the soft currency reward; the hard currency side stays at 50 in both.
        const std::string amount = std::to_string((i + 1) * 1000);
        pack->ReceiveData(std::make_shared<StorePackData::PackConfig>(torvane::ReadJsonText<StorePackData::PackConfig>(
            gems ? R"({"buyInfo": {"softCurrencyCost": )" + amount + R"(}, "reward": {"currency": {"soft": 0, "hard": 50}}})"
                 : R"({"buyInfo": {"hardCurrencyCost": 50}, "reward": {"currency": {"soft": )" + amount + R"(, "hard": 0}}})")));
        packs.push_back(std::move(pack));
    }
    return packs;
}

// The store screen opened again from the view pool with twenty packs: the model's texts, the
// list built anew, laid out, and one frame, then the view handed back to the pool.
void BM_StoreScreen20PacksFromCache(benchmark::State& state) {
    namespace engine = torvane::platform::engine;
    engine::World::Reset();
    engine::Resources::SetDataFolder(TORVANE_SOURCE_DIR "/data");
    auto* canvas = torvane::platform::ui::Canvas::Create(1280, 720);
    torvane::views::ResourcePoolViewLoader loader(&canvas->root());
    loader.CacheView<StoreView>(StoreView::kClassName, 1);
    const auto packs = TwentyPacks();
    for (auto _ : state) {
        // Made anew inside the loop so that the sprite lookups and the title and price formatting
        // count towards the measured time.
        StoreModel model;
        for (const auto& pack : packs) {
            const auto picture = torvane::platform::ui::Sprites::Find(pack->Picture());
            model.Packs.push_back({pack->GetUniqueId(), pack->Category(), StoreController::GetFormattedTitle(*pack), picture,
                                   StoreController::GetFormattedPrice(*pack)});
        }
        StoreView& view = loader.LoadView<StoreView>();
        view.Setup(model);
        view.Present(false);
        canvas->UpdateLayout();
        engine::MainLoop::RunFrame(0.016);
        benchmark::DoNotOptimize(view.Items().data());
        view.Dismiss();
        loader.Unload(view);
    }
    // Read after the last Unload, once no iteration still holds the view.
    state.counters["pool"] = static_cast<double>(loader.pool().size());
    torvane::platform::ui::Sprites::Clear();
    engine::World::Reset();
}
BENCHMARK(BM_StoreScreen20PacksFromCache)->Unit(benchmark::kMicrosecond);

}  // namespace
