#include <benchmark/benchmark.h>

#include <chrono>
#include <limits>
#include <string>
#include <vector>

#include "metagame/lumora/LumoraMetagameClient.h"
#include "metagame/responses/ProfileResponse.h"
#include "platform/lumora/client/FrameServer.h"
#include "platform/lumora/client/LumoraClient.h"
#include "support/MetagameStandInRunner.h"

namespace {

using namespace torvane;
using platform::lumora::FrameServer;
using platform::lumora::LumoraClient;
using platform::lumora::LumoraClientSettings;
using platform::lumora::LumoraClientState;

// With TLS off the figures hold framing and socket work but no encryption. Both rigs connect this
// way.
LumoraClientSettings Plain() {
    LumoraClientSettings settings;
    settings.tls = LumoraClientSettings::Tls::Off;
    return settings;
}

// Client and server share one thread: each turn serves, then updates the client, so a figure
// is the whole cost of the wire on one core, with no frame to wait for.
struct EchoRig {
    EchoRig()
        : server({.connected = {},
                  .request =
                      [this](FrameServer::SessionId session, std::uint32_t id, const std::string& route, const std::string& body) {
                          // The push goes out ahead of the answer to the same request. Other
                          // routes just get their own body back.
                          if (route == "bench.push") server.Push(session, "bench.pushed", body);
                          server.Answer(session, id, body);
                      },
                  .closed = {}}),
          client(Plain()) {
        std::string error;
        // Listening comes first because the client takes its port from the server.
        server.Listen({}, error);
        // The handshake needs both ends to run, so the constructor turns them until the client
        // reports that it is connected.
        client.Connect("127.0.0.1", server.Port());
        while (client.State() != LumoraClientState::Connected) Turn();
    }
    void Turn() {
        // A zero wait keeps the poll from sleeping, which would otherwise show up as latency.
        server.Poll(0);
        client.Update();
    }

    // Declared before the client, so the server is built first and destroyed last.
    FrameServer server;
    LumoraClient client;
};

void BM_RequestRoundTripOnLoopback(benchmark::State& state) {
    EchoRig rig;
    const std::string body = R"({"DeckSlot":0,"ItemID":"3a18fc77-7728-4192-a233-50a7d168a480"})";
    for (auto _ : state) {
        bool answered = false;
        rig.client.Request("bench.echo", body, 10, [&](const std::optional<std::string>&) { answered = true; }, {});
        while (!answered) rig.Turn();
    }
}
BENCHMARK(BM_RequestRoundTripOnLoopback)->Unit(benchmark::kMicrosecond);

// A thousand requests sent back to back, until the last answer is delivered.
void BM_ThousandRequestsEndToEnd(benchmark::State& state) {
    EchoRig rig;
    for (auto _ : state) {
        int answered = 0;
        // All requests are issued before the first turn, so this measures throughput and not a
        // thousand separate round trips. The time is for the whole batch: 5 ms means 5
        // microseconds a request.
        for (int i = 0; i < 1000; ++i)
            rig.client.Request("bench.echo", "{}", 10, [&](const std::optional<std::string>&) { ++answered; }, {});
        while (answered < 1000) rig.Turn();
    }
}
BENCHMARK(BM_ThousandRequestsEndToEnd)->Unit(benchmark::kMillisecond);

// From the server's push to the subscriber's callback (the request that asks for it included).
void BM_PushToCallback(benchmark::State& state) {
    EchoRig rig;
    bool pushed = false;
    // Subscribed once for the whole run; the flag is what changes per iteration, and it must be
    // cleared before the request that triggers the push.
    rig.client.OnRoute("bench.pushed", [&](const std::string&) { pushed = true; });
    for (auto _ : state) {
        pushed = false;
        rig.client.Request("bench.push", "{}", 10, {}, {});
        while (!pushed) rig.Turn();
    }
}
BENCHMARK(BM_PushToCallback)->Unit(benchmark::kMicrosecond);

// The stand-in and its client on one thread: logins (each a new account) and equips per second.
// The account limits, there against floods, are lifted for the count.
struct StandInRig {
    static standin::StandInSettings Unlimited() {
        standin::StandInSettings settings;
        settings.newAccountsPerConnection = std::numeric_limits<int>::max();
        settings.newAccountsPerAddress = std::numeric_limits<int>::max();
        return settings;
    }
    StandInRig() : standIn(testing::LoadBuiltInConfig(), Unlimited()), client(Plain()) {
        std::string error;
        standIn.Start(error);
        // Connecting yields a task here, and it can only complete while both ends are being
        // turned.
        auto connected = client.Connect("127.0.0.1", standIn.Port());
        while (!connected.IsCompleted()) Turn();
    }
    void Turn() {
        standIn.Poll(0);
        client.Update();
    }
    // Blocks in the style of a synchronous call by turning both ends until the task is done. With
    // no second thread to make progress, reading the result without these turns would find it
    // unfinished.
    template <typename T>
    T Await(Task<T> task) {
        while (!task.IsCompleted()) Turn();
        return task.Result();
    }

    standin::MetagameStandIn standIn;
    MetagameClient::LumoraMetagameClient client;
};

void BM_StandInLogins(benchmark::State& state) {
    StandInRig rig;
    const Json fresh{{"PlayerID", UniqueId::Empty.ToString()}};
    for (auto _ : state) {
        auto [error, profile] = rig.Await(rig.client.Request<ProfileResponse>("metagame.playerHandler.authenticate", fresh));
        benchmark::DoNotOptimize(profile);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StandInLogins)->Unit(benchmark::kMicrosecond);

// A returning player's login with 10,000 players on file.
void BM_StandInLoginAmongTenThousandPlayers(benchmark::State& state) {
    StandInRig rig;
    const Json fresh{{"PlayerID", UniqueId::Empty.ToString()}};
    std::vector<std::string> tokens;
    for (int i = 0; i < 10000; ++i) {
        auto [error, profile] = rig.Await(rig.client.Request<ProfileResponse>("metagame.playerHandler.authenticate", fresh));
        if (error || !profile || !profile->Profile) {
            state.SkipWithError("an account could not be made");
            return;
        }
        // Keeps the tokens of accounts 0, 97, 194 and so on up to 9991, 104 in all, so the timed
        // logins are spread over the accounts and do not hit a single one.
        if (i % 97 == 0) tokens.push_back(profile->Profile->AccessToken.ToString());
    }
    std::size_t next = 0;
    for (auto _ : state) {
        // A returning player sends the access token as the PlayerID. The index wraps, so login 104
        // uses the first token again.
        const Json returning{{"PlayerID", tokens[next++ % tokens.size()]}};
        auto [error, profile] = rig.Await(rig.client.Request<ProfileResponse>("metagame.playerHandler.authenticate", returning));
        if (error) state.SkipWithError(error->ToString().c_str());
        benchmark::DoNotOptimize(profile);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StandInLoginAmongTenThousandPlayers)->Unit(benchmark::kMicrosecond);

void BM_StandInEquips(benchmark::State& state) {
    StandInRig rig;
    auto [error, profile] = rig.Await(
        rig.client.Request<ProfileResponse>("metagame.playerHandler.authenticate", Json{{"PlayerID", UniqueId::Empty.ToString()}}));
    // Uses the car already in the new account's first deck, so the item is one the account has.
    const Json equip{{"DeckSlot", 0}, {"ItemID", (*profile->Profile->Decks)[0].Car->Id.ToString()}};
    for (auto _ : state) {
        // Without a response type the task yields just an optional error, and an empty one means
        // success.
        auto failed = rig.Await(rig.client.Request("metagame.playerHandler.equipItemOnDeck", equip));
        if (failed) state.SkipWithError(failed->ToString().c_str());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StandInEquips)->Unit(benchmark::kMicrosecond);

}  // namespace
