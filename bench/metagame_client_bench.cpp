/*
 * Measures the cost of queueing metagame requests through the providers and the request handler,
 * with an offline client and canned JSON answers in place of a network. Both benchmarks take a
 * connected handler, wrap it in a provider and issue 1000 requests per iteration, each with a
 * continuation that counts its answer. Nothing is pumped between the last request and the check of
 * the count, so the answers must have arrived by then.
 */
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "metagame/client/MetagameRequestHandler.h"
#include "metagame/client/OfflineMetagameClient.h"
#include "metagame/providers/ChestProvider.h"
#include "metagame/providers/MetagameRoutes.h"
#include "metagame/providers/ProfileProvider.h"

namespace torvane {
namespace {

using MetagameClient::MetagameRequestHandler;
using MetagameClient::OfflineMetagameClient;

constexpr int RequestCount = 1000;
const UniqueId Item("0a1b2c3d-0000-4000-8000-000000000001");

std::shared_ptr<MetagameRequestHandler> ConnectedHandler() {
    // Maps each route to the JSON body it is answered with; a benchmark for another route needs
    // its own entry here.
    auto client = std::make_shared<OfflineMetagameClient>(std::map<std::string, std::string>{
        {std::string(MetagameRoutes::EquipItemOnDeck), "{}"},
        {std::string(MetagameRoutes::OpenChest),
         R"({"Code": "200", "reward": {"currency": {"soft": 120, "hard": 2},
             "cards": [{"itemId": "0a1b2c3d-0000-4000-8000-000000000001", "quantity": 4},
                       {"itemId": "0a1b2c3d-0000-4000-8000-000000000002", "quantity": 9}]}})"},
    });
    client->Connect("", 0);
    return MetagameRequestHandler::Create(client);
}

// 1000 equips queued back to back and answered, through providers, handler and offline client.
void BM_ThousandQueuedEquips(benchmark::State& state) {
    auto handler = ConnectedHandler();
    ProfileProvider profile(handler);
    for (auto _ : state) {
        int answered = 0;
        for (int i = 0; i < RequestCount; ++i) {
            // Slots cycle 0 to 3, so each gets 250 requests. The result is an error, hence empty
            // means answered.
            profile.EquipItemOnDeck(i % 4, Item).ContinueWith([&](const auto& done) { answered += done.Result() ? 0 : 1; });
        }
        if (answered != RequestCount) state.SkipWithError("a request was not answered");
    }
    state.SetItemsProcessed(state.iterations() * RequestCount);
}
BENCHMARK(BM_ThousandQueuedEquips)->Unit(benchmark::kMicrosecond);

// The same with a typed answer that carries a reward to read.
void BM_ThousandQueuedChestOpenings(benchmark::State& state) {
    auto handler = ConnectedHandler();
    ChestProvider chests(handler);
    for (auto _ : state) {
        int answered = 0;
        for (int i = 0; i < RequestCount; ++i) {
            // The result is a pair here, and only an answer whose second part is present counts.
            chests.OpenChestSlot(i % 4).ContinueWith([&](const auto& done) { answered += done.Result().second ? 1 : 0; });
        }
        if (answered != RequestCount) state.SkipWithError("a request was not answered");
    }
    state.SetItemsProcessed(state.iterations() * RequestCount);
}
BENCHMARK(BM_ThousandQueuedChestOpenings)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace torvane
