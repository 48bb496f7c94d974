/*
 * Plays one whole online race in a single process and compares the bytes the server sends with the
 * bytes of the game states inside them. The player's GameplayClient reaches the RaceMatchServer
 * through CountingClient, a wrapper that measures state payloads as they arrive. A frame closure
 * moves everything: it pumps the network, updates the server, advances the engine's main loop,
 * whose physics step drives the server's fixed step, and then updates the client's net time.
 * Payload and wire totals cover the same window, from the first racing frame to the first frame
 * after it.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

#include "cli/HeadlessControls.h"
#include "cli/HeadlessProfile.h"
#include "cli/HeadlessScreens.h"
#include "config/database/ConfigDatabase.h"
#include "foundation/tasks/MainThreadDispatcher.h"
#include "match/ClientOnlineMatch.h"
#include "net/GameplayClient.h"
#include "net/GameplayServer.h"
#include "net/clock/NetTime.h"
#include "net/messages/GameplayMsg.h"
#include "net/netlib/NetLibGameClient.h"
#include "net/netlib/NetLibServer.h"
#include "platform/engine/Debug.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/World.h"
#include "platform/engine/services/Random.h"
#include "platform/netlib/NetLibRuntime.h"
#include "server/local/ServerStartupLocal.h"
#include "server/match/MatchHost.h"
#include "server/match/RaceMatchServer.h"
#include "simulation/track/TrackComponents.h"

namespace {

using namespace torvane;

// The track must be in the configuration and also among the entries of the first tour, which
// supplies its lap count.
constexpr const char* kHarbourLoop = "9f071e31-799b-5336-aa79-b7cd55f01fba";

// The client's transport, counting the payload bytes of the game states it hands on.
class CountingClient final : public IClient {
public:
    explicit CountingClient(std::shared_ptr<IClient> inner) : _inner(std::move(inner)) {}

    platform::engine::Event<>& OnDisconnectedHandler() override { return _inner->OnDisconnectedHandler(); }
    platform::engine::Event<std::int32_t>& OnErrorHandler() override { return _inner->OnErrorHandler(); }
    void Connect(const std::string& host, int port, std::function<void()> success, std::function<void(std::int32_t)> failure) override {
        _inner->Connect(host, port, std::move(success), std::move(failure));
    }
    bool IsConnected() const override { return _inner->IsConnected(); }
    void Disconnect() override { _inner->Disconnect(); }
    void ForceDisconnect() override { _inner->ForceDisconnect(); }
    void Dispose() override { _inner->Dispose(); }
    void Update() override { _inner->Update(); }
    void Send(std::int16_t type, const IMessageBase& message) override { _inner->Send(type, message); }
    void SendUnreliable(std::int16_t type, const IMessageBase& message) override { _inner->SendUnreliable(type, message); }
    // Wraps the callback for game states and passes the others through untouched. The wrapper
    // holds a pointer to this object, so this object must live for as long as the transport may
    // call it.
    void SetMessageCallback(std::int16_t type, MessageCallback callback) override {
        if (type != GameplayMsg::GameState) {
            _inner->SetMessageCallback(type, std::move(callback));
            return;
        }
        _inner->SetMessageCallback(type, [this, callback = std::move(callback)](INetworkReader& payload) {
            if (counting) {
                // Measured before the callback runs, because reading the message uses up the
                // payload and would leave fewer bytes to count.
                stateBytes += payload.Remaining();
                ++states;
            }
            if (callback) callback(payload);
        });
    }
    void RemoveHandler(std::int16_t type) override { _inner->RemoveHandler(type); }

    // Switched on by the benchmark for the racing phase alone, which keeps states sent before the
    // start and after the finish out of the totals.
    bool counting = false;
    std::uint64_t stateBytes = 0;
    std::uint64_t states = 0;

private:
    std::shared_ptr<IClient> _inner;
};

// One race of the local test server's match with all eight seats, seven of them bots: the server
// and the online client in this process on one clock, frames back to back. The wire is what the
// server's ENet host put on the socket for its one client while the race ran (states, acks of the
// client's inputs, clock answers, ability and emoji relays); the payload is the game states' own
// bytes. Also reports how long the race took on this clock and on the wall.
void OnlineRaceEightCars(benchmark::State& state) {
    auto silent = platform::engine::Debug::SetSink([](platform::engine::LogType, std::string_view) {});
    TrackComponents::Register();
    std::shared_ptr<ConfigDatabase> config = ConfigDatabase::LoadFromResources("ConfigDatabase.json");
    if (!config || !config->LoadLocal().IsCompletedSuccessfully()) {
        state.SkipWithError("the built-in configuration could not be loaded");
        return;
    }
    for (auto _ : state) {
        // Each iteration starts from an empty world and a fixed seed, so that engine state and
        // random draws do not carry over from an earlier run.
        platform::engine::World::Reset();
        MainThreadDispatcher::Attach();
        platform::engine::Random::InitState(1);
        // Net time follows the engine's clock instead of the real one. Frames run back to back, so
        // a real clock would fall out of step with the simulated race.
        NetTime::SetStopwatchSource([] { return static_cast<double>(platform::engine::Time::unscaledTime()); });
        auto transport = std::make_shared<NetLibServer>(MatchHost::SeatsPerMatch);
        // The server calls this factory from CreateMatch, and it builds the real race match from
        // the arguments it is given.
        GameplayServer server(transport, [](const UniqueId& matchId, std::shared_ptr<const TrackData> track,
                                            const std::vector<std::shared_ptr<MatchProfile>>& profiles, const MatchConfig& matchConfig,
                                            std::shared_ptr<ILayerAssigner> layers, std::shared_ptr<const ConfigDatabase> database) {
            return std::make_shared<RaceMatchServer>(matchId, std::move(track), profiles, matchConfig, std::move(layers),
                                                     std::move(database));
        });
        server.Initialize(0);
        // The token is kept because the handler refers to the local server and has to be
        // unsubscribed before that server is gone.
        const auto physicsStep = platform::engine::MainLoop::physicsStep().Subscribe([&server] { server.FixedStep(); });

        const UniqueId matchId = UniqueId::Parse(ServerStartupLocal::MatchId);
        const UniqueId person = UniqueId::Parse(ServerStartupLocal::PersonId);
        const auto track = config->Tracks().Find(UniqueId::Parse(kHarbourLoop));
        const auto& tour = *config->Tours().begin()->second;
        const auto& entries = tour.Config()->Tracks();
        // Finds the tour's entry for this track, since the number of laps is stored there and not
        // on the track.
        const auto entry = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.TrackId() == track->Id(); });
        const auto& versus = config->GetGameData()->Config()->Modes().At(GameMode::Versus);
        const MatchConfig matchConfig(GameMode::Versus, entry->Laps(), versus.GetAbilityConfig(), matchId, tour.GetUniqueId());
        std::vector<std::shared_ptr<MatchProfile>> profiles;
        for (std::size_t i = 0; i < MatchHost::SeatsPerMatch; ++i) {
            MatchSeat seat;
            // Seat 0 belongs to the player and must carry the id that the client connects with
            // below. The other seats are bots, named Bot1 to Bot7 with eight seats.
            seat.PublicId = i == 0 ? person : UniqueId::Generate();
            seat.IsBot = i > 0;
            seat.PlayerName = i == 0 ? "Player" : "Bot" + std::to_string(i);
            seat.BotDifficulty = 1.0f;
            MatchSeatDeck deck;
            for (std::size_t slot = 0; slot < MatchSeatDeck::SlotCount; ++slot) {
                // All seats get the same parts, so the cars do not differ in equipment.
                deck.ItemIds[slot] = UniqueId::Parse(ServerStartupLocal::PartIds[slot]);
            }
            seat.Decks.push_back(deck);
            profiles.push_back(MatchHost::ProfileOf(seat));
        }
        server.CreateMatch(matchId, track, profiles, matchConfig, config, nullptr, nullptr);

        auto counting =
            std::make_shared<CountingClient>(std::make_shared<NetLibGameClient>(std::make_unique<NetLibGameClient::Connector>()));
        auto gameplay = std::make_shared<GameplayClient>(matchId, "127.0.0.1", server.Port(), counting);
        bool accepted = false;
        gameplay->Connect(
            person, nullptr, [&accepted](const PrepareMatchMessage&) { accepted = true; }, nullptr);
        // One turn of server, engine and client. It advances the engine by 0.02 s however long it
        // takes in real time, so the race can run faster than real time.
        auto frame = [&server] {
            platform::netlib::NetLibRuntime::Pump();
            server.Update();
            platform::engine::MainLoop::RunFrame(0.02);
            NetTime::UpdateClient();
        };
        // Waits for the server to accept the player, for at most 500 frames or 10 s of engine
        // time.
        for (int i = 0; i < 500 && !accepted; ++i) frame();

        auto profile = std::make_shared<HeadlessProfile>(config, 3, true);
        // Shares the connection that was just accepted, so the match plays over the counted
        // transport.
        ClientOnlineMatch match(person, track, matchConfig, gameplay);
        MatchContext context;
        context.Config = config;
        context.Profile = profile;
        context.Screens = std::make_shared<HeadlessScreens>();
        context.AssistPreferences = std::make_shared<DefaultAssistLevels>();
        match.StartGame(context);

        const auto wallStart = std::chrono::steady_clock::now();
        const float clockStart = platform::engine::Time::time();
        std::uint64_t wireAtStart = 0;
        std::optional<float> racingFrom;
        float racingSeconds = 0.0f;
        std::uint64_t wire = 0;
        // The cap of 30,000 frames is 600 s of engine time, which stops a race that never finishes
        // from running forever.
        for (int i = 0; i < 30000 && !match.Ended(); ++i) {
            frame();
            AGameController* controller = match.GameController();
            // The controller and its state are checked for null first, since either may be absent
            // on a given frame.
            const bool racing = controller && controller->CurrentState() &&
                                controller->CurrentState()->CurrentState() == RaceState::State::Racing && match.IsRunning();
            // Opens the window on the first racing frame. racingFrom stays set afterwards, so the
            // window cannot open a second time.
            if (racing && !racingFrom) {
                racingFrom = platform::engine::Time::time();
                // The server's total has been growing since the connection was made, so its value
                // here is subtracted when the window closes.
                wireAtStart = transport->Library().TotalSentBytes();
                counting->counting = true;
            } else if (!racing && racingFrom && counting->counting) {
                counting->counting = false;
                racingSeconds = platform::engine::Time::time() - *racingFrom;
                wire = transport->Library().TotalSentBytes() - wireAtStart;
            }
        }
        const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        // Covers the whole loop, including the time before the start, whereas racing_s covers the
        // counted window alone.
        const double raceSeconds = platform::engine::Time::time() - clockStart;
        state.counters["race_s"] = raceSeconds;
        state.counters["race_wall_s"] = wallSeconds;
        state.counters["racing_s"] = racingSeconds;
        state.counters["states"] = static_cast<double>(counting->states);
        // Both values stay zero if the window never closed, and the rates are then left out
        // instead of being divided by zero.
        if (racingSeconds > 0.0f && wire > 0) {
            state.counters["state_payload_B_per_s"] = static_cast<double>(counting->stateBytes) / racingSeconds;
            state.counters["wire_B_per_s"] = static_cast<double>(wire) / racingSeconds;
            // The share of the wire that is not game state payload: 9,000 payload bytes out of
            // 12,000 sent give 25 percent. Acks and other messages count here too, not just
            // headers. The payload is counted on arrival and the wire on sending, so a lost state
            // raises the share.
            state.counters["framing_pct"] = 100.0 * (1.0 - static_cast<double>(counting->stateBytes) / static_cast<double>(wire));
            state.counters["payload_B_per_state"] = static_cast<double>(counting->stateBytes) / static_cast<double>(counting->states);
        }
        if (!match.Ended()) state.SkipWithError("the online race did not end");
        match.StopGame();
        // The physics handler goes before the server stops, so that no later step calls into a
        // stopped server.
        platform::engine::MainLoop::physicsStep().Unsubscribe(physicsStep);
        server.Stop();
        // Removes the clock source set at the top of the iteration, so net time no longer depends
        // on this run.
        NetTime::SetStopwatchSource({});
    }
    // Runs after the loop, when the match, client and server of the last iteration have already
    // been destroyed.
    platform::engine::World::Reset();
    platform::engine::Debug::SetSink(silent);
}
// One iteration is a full race, and the counters are assigned rather than summed, so they describe
// that single race.
BENCHMARK(OnlineRaceEightCars)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
