/*
 * These tests run whole matches on a real gameplay server, with clients connected over loopback.
 * The fixture's factory builds each RaceMatchServer and keeps a weak reference to it, while start
 * and end records are collected in vectors. Time moves only when a test runs frames: each steps
 * the engine, then the server, by 0.02 s. A usual test creates a match with seats, connects
 * players, waits for acceptance, sends ready and waits for the racing state, then checks messages,
 * records or cars. The last test drives a MatchHost instead of the fixture's server.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "config/database/ConfigDatabase.h"
#include "net/GameplayClient.h"
#include "net/GameplayServer.h"
#include "net/clock/NetTime.h"
#include "net/netlib/NetLibGameClient.h"
#include "net/netlib/NetLibServer.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/World.h"
#include "platform/engine/services/Random.h"
#include "race/PlayerDeck.h"
#include "server/match/MatchHost.h"
#include "server/match/RaceMatchServer.h"
#include "simulation/car/ICar.h"
#include "simulation/physics/RigidBody.h"
#include "simulation/track/TrackComponents.h"
#include "support/LogCapture.h"
#include "support/NetLoopback.h"
#include "support/WireDeck.h"

namespace torvane {
namespace {

using namespace std::chrono_literals;
using testing::PumpFor;
using testing::PumpUntil;

constexpr const char* HarbourLoop = "9f071e31-799b-5336-aa79-b7cd55f01fba";

EmojiMessage Emoji(std::int32_t id) {
    EmojiMessage emoji;
    emoji.EmojiId = id;
    return emoji;
}

// A person's side of the wire: the gameplay client on a real transport, recording what arrives.
struct Player {
    explicit Player(const UniqueId& matchId, int port)
        : client(matchId, "127.0.0.1", port, std::make_shared<NetLibGameClient>(std::make_unique<NetLibGameClient::Connector>())) {}

    // The handlers capture this and write into the fields below, so a Player must stay at the same
    // address once connected. The recorded values are what the client received over the wire, not
    // the server's own state.
    void Connect(const UniqueId& publicId) {
        client.Connect(
            publicId, nullptr, [this](const PrepareMatchMessage&) { accepted = true; }, nullptr);
        client.OnJoinedMatch([this](const JoinedMatchMessage& joined) { joinedIds.push_back(joined.ClientId); });
        client.OnReceiveStartCountDown([this](const CountdownMessage& countdown) { startTime = countdown.StartTime; });
        client.OnReceiveEmoji([this](const EmojiMessage& emoji) { emojis.push_back(emoji.EmojiId); });
        client.OnReceiveUseAbility([this](const UseAbilityMessage&) { ++abilities; });
        client.OnReceiveGameState([this](const GameStateMessage& state) { lastState = state.RaceState->CurrentState(); });
    }

    GameplayClient client;
    bool accepted = false;
    std::vector<std::int16_t> joinedIds;
    // Empty until a countdown message arrives, so having a value doubles as the sign that the
    // countdown has begun.
    std::optional<float> startTime;
    std::vector<int> emojis;
    int abilities = 0;
    std::optional<RaceState::State> lastState;
};

// A real gameplay server on a free loopback port whose matches are per-match servers on the
// shipped content; frames run the engine at 0.02 s and then the server's frame and step.
class RaceMatchServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        TrackComponents::Register();
        config = ConfigDatabase::LoadFromResources("ConfigDatabase.json");
        ASSERT_TRUE(config && config->LoadLocal().IsCompletedSuccessfully());
    }
    static void TearDownTestSuite() { config.reset(); }

    void SetUp() override {
        platform::engine::World::Reset();
        platform::engine::Random::InitState(7);
        // The factory hands the only strong reference to the gameplay server and keeps a weak one
        // in matches. Tests can then reach a running match, and can also see when the server has
        // let it go.
        server = std::make_unique<GameplayServer>(
            std::make_shared<NetLibServer>(), [this](const UniqueId& matchId, std::shared_ptr<const TrackData> track, const auto& profiles,
                                                     const MatchConfig& matchConfig, auto layers, auto database) {
                auto match = std::make_shared<RaceMatchServer>(matchId, std::move(track), profiles, matchConfig, layers, database);
                matches[matchId] = match;
                return match;
            });
        // Port 0 asks for any free port; players read the chosen one back through Port().
        server->Initialize(0);
        ASSERT_GT(server->Port(), 0);
    }
    // The server is stopped first, then the network is pumped briefly, and only then is it
    // destroyed. The world is reset last, when the server that owned the matches is gone.
    void TearDown() override {
        server->Stop();
        PumpFor(20ms);
        server.reset();
        matches.clear();
        platform::engine::World::Reset();
    }

    // All three calls use the same step, so frames * 0.02 is the simulated time since SetUp. The
    // abandon test relies on this, and a step run outside this method would not be counted.
    void Frame() {
        platform::engine::MainLoop::RunFrame(0.02);
        server->Update();
        server->FixedStep(0.02f);
        ++frames;
    }
    bool Pump(const std::function<bool()>& condition, std::chrono::milliseconds limit = 5000ms) {
        return PumpUntil(
            condition, [this] { Frame(); }, limit);
    }

    // The two levels apply to the car and to its parts separately, which lets a test tell from the
    // deck's power whether each was honoured.
    std::shared_ptr<MatchProfile> Seat(const UniqueId& publicId, bool bot, std::int32_t carLevel = 1, std::int32_t partLevel = 1) const {
        auto profile = std::make_shared<MatchProfile>();
        profile->PublicId = publicId;
        profile->IsBot = bot;
        profile->PlayerName = bot ? "Bot" : "Player";
        profile->BotDifficulty = 1.0f;
        profile->Decks.push_back(testing::FirstWireDeck(*config, carLevel, partLevel));
        return profile;
    }

    // A versus match of three laps on the harbour loop with the given seats.
    UniqueId CreateMatch(std::vector<std::shared_ptr<MatchProfile>> seats) {
        // A fresh id per match keeps the keys of matches unique within a test. EXPECT is used
        // below because a fatal gtest assertion cannot stand in a function that returns a value.
        const UniqueId matchId = UniqueId::Generate();
        const auto& versus = config->GetGameData()->Config()->Modes().At(GameMode::Versus);
        const MatchConfig matchConfig(GameMode::Versus, 3, versus.GetAbilityConfig(), matchId, UniqueId());
        EXPECT_TRUE(server->CreateMatch(
            matchId, config->Tracks().At(UniqueId::Parse(HarbourLoop)), std::move(seats), matchConfig, config,
            [this](const RaceStartState& start) { starts.push_back(start); }, [this](const RaceEndState& end) { ends.push_back(end); }));
        return matchId;
    }

    // The shared pointer from lock() is gone when this returns, so the reference lives only as
    // long as the gameplay server keeps the match. Use it before the match ends; at() throws for
    // an id that was never created. State has the same limits.
    RaceMatchServer& Match(const UniqueId& matchId) { return *matches.at(matchId).lock(); }
    RaceState::State State(const UniqueId& matchId) { return Match(matchId).CurrentRaceState(); }

    static inline std::shared_ptr<ConfigDatabase> config;
    std::unique_ptr<GameplayServer> server;
    std::map<UniqueId, std::weak_ptr<RaceMatchServer>> matches;
    std::vector<RaceStartState> starts;
    std::vector<RaceEndState> ends;
    int frames = 0;
};

TEST_F(RaceMatchServerTest, APersonWithBotsJoinsGetsReadyAndCountsDownToTheSharedClock) {
    const UniqueId ana = UniqueId::Generate();
    // The three seats differ in levels on purpose: car 1 with parts 5, car 5 with parts 1, and
    // both at 1. The power figures at the end of the test depend on this order.
    const UniqueId matchId =
        CreateMatch({Seat(ana, false, 1, 5), Seat(UniqueId::Generate(), true, 5, 1), Seat(UniqueId::Generate(), true)});
    Player player(matchId, server->Port());
    player.Connect(ana);
    ASSERT_TRUE(Pump([&] { return player.accepted; }));

    // The bots take their seats with the person: the start record lists all three, once.
    ASSERT_EQ(starts.size(), 1u);
    ASSERT_EQ(starts[0].players.size(), 3u);
    for (const PlayerStartState& seat : starts[0].players) EXPECT_EQ(seat.isBot, seat.publicId != ana);
    EXPECT_TRUE(player.joinedIds.empty()) << "the joiner learns of the cars when it is ready";

    player.client.SendReadyForMatch();
    ASSERT_TRUE(Pump([&] { return player.startTime.has_value(); }));
    // Sorted because the order of arrival is not part of what is checked. The ids follow from the
    // seats: 11 for the first, then 12 and 13.
    std::sort(player.joinedIds.begin(), player.joinedIds.end());
    EXPECT_EQ(player.joinedIds, (std::vector<std::int16_t>{11, 12, 13}));
    EXPECT_EQ(State(matchId), RaceState::State::Countdown);
    // Once the countdown runs the match takes no more connections, not even from a person who has
    // a seat.
    EXPECT_FALSE(Match(matchId).CanConnect(ana));
    ASSERT_TRUE(Pump([&] { return State(matchId) == RaceState::State::Racing; }, 10000ms));
    EXPECT_EQ(starts.size(), 1u);

    // Each item races at its own level: the figures the client's prediction builds too.
    const auto& drivers = *Match(matchId).GameController()->AllDrivers();
    // Against the third seat's 2017, raising only the parts to level 5 gives 145 more (2162) and
    // raising only the car gives 36 more (2053). Swapped or shared levels would therefore show up
    // here.
    EXPECT_EQ(drivers.At(11)->Deck()->Power, 2162);
    EXPECT_EQ(drivers.At(12)->Deck()->Power, 2053);
    EXPECT_EQ(drivers.At(13)->Deck()->Power, 2017);
}

TEST_F(RaceMatchServerTest, AHostileRacerCannotCrashOthersFloodThemOrOutrunTheStepBudget) {
    const UniqueId ana = UniqueId::Generate();
    const UniqueId bea = UniqueId::Generate();
    const UniqueId matchId = CreateMatch({Seat(ana, false), Seat(bea, false)});
    Player honest(matchId, server->Port());
    Player cheat(matchId, server->Port());
    honest.Connect(ana);
    cheat.Connect(bea);
    ASSERT_TRUE(Pump([&] { return honest.accepted && cheat.accepted; }));
    honest.client.SendReadyForMatch();
    cheat.client.SendReadyForMatch();
    ASSERT_TRUE(Pump([&] { return State(matchId) == RaceState::State::Racing; }, 10000ms));
    // The second seat gets id 12, whatever order the two clients connect in.
    const std::int16_t cheatId = 12;

    testing::LogCapture log;
    // Ids past the panel, negative and huge reach nobody.
    for (const std::int32_t id : {RaceMatchServer::EmojiCount, -1, 1 << 30}) cheat.client.SendEmoji(Emoji(id));
    // The slot is out of range, so the message must not reach the other player; honest.abilities
    // is expected to stay 0 below.
    UseAbilityMessage badSlot;
    badSlot.AbilityIndex = 7;
    cheat.client.SendUseAbility(badSlot);
    // A flood: one second's worth relays one emoji.
    for (int i = 0; i < 50; ++i) cheat.client.SendEmoji(Emoji(2));
    // A speed cheat: far more inputs, all at full thrust, than the steps the server has run.
    std::uint32_t tick = 0;
    // 40 batches of 30 make 1200 inputs with rising ticks. At one input per 0.02 s step that would
    // be 24 s of driving, sent at once.
    for (int i = 0; i < 40; ++i) {
        NetworkMessageList<UserInput> flood;
        for (int k = 0; k < 30; ++k) {
            UserInput input;
            input.Tick = ++tick;
            input.Thrust = 1.0f;
            input.TimeStamp = NetTime::Time();
            flood.Add(input);
        }
        cheat.client.SendInputs(flood);
    }
    // The sender gets its own emoji back as well, so both sides are waited for.
    ASSERT_TRUE(Pump([&] { return honest.emojis.size() == 1u && cheat.emojis.size() == 1u; }));
    // The wait above ends at the first emoji. These extra frames give a second one time to arrive,
    // so the exact comparison below can catch a flood that leaks through.
    PumpFor(200ms, [this] { Frame(); });

    // Both players take the one encoding of each relay and state.
    EXPECT_EQ(honest.emojis, std::vector<int>{2});
    EXPECT_EQ(cheat.emojis, std::vector<int>{2});
    EXPECT_EQ(honest.abilities, 0);
    // The car must still be there: the excess inputs are dropped, but the racer is not thrown out
    // and the race goes on.
    const auto* car = Match(matchId).GameController()->AllCars()->Find(cheatId);
    ASSERT_NE(car, nullptr);
    EXPECT_TRUE(log.Contains("the client is ahead of the server's clock")) << "the inputs past the step budget are dropped";
    EXPECT_EQ(State(matchId), RaceState::State::Racing);
    EXPECT_EQ(honest.lastState, RaceState::State::Racing);
    EXPECT_EQ(cheat.lastState, RaceState::State::Racing);
}

TEST_F(RaceMatchServerTest, InputsStampedWithTheMatchsClockDriveTheCarWhereverTheServersStopwatchStands) {
    // The server's stopwatch runs from the server's start; a match's clock, which its players
    // synchronise to and stamp their inputs with, from the match's. Here they lie 30 s apart.
    struct Stopwatch {
        double shift = 0.0;
        Stopwatch() {
            NetTime::SetStopwatchSource(
                [this] { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count() + shift; });
        }
        // An empty source uninstalls the lambda, which captures this object. Being in the
        // destructor, it also runs when an ASSERT leaves the test early, so later tests don't
        // inherit the shifted clock.
        ~Stopwatch() { NetTime::SetStopwatchSource({}); }
    } stopwatch;
    stopwatch.shift = 30.0;
    const UniqueId ana = UniqueId::Generate();
    const UniqueId matchId = CreateMatch({Seat(ana, false)});
    Player player(matchId, server->Port());
    player.Connect(ana);
    ASSERT_TRUE(Pump([&] { return player.accepted; }));
    player.client.SendReadyForMatch();
    ASSERT_TRUE(Pump([&] { return State(matchId) == RaceState::State::Racing; }, 10000ms));
    // Checks the test's own premise. If the two clocks stood close together, inputs could be
    // accepted whichever of them the server compared against, and the test would prove nothing.
    ASSERT_GT(std::fabs(Match(matchId).MatchTime() - NetTime::Time()), 20.0f);

    // Capturing starts only now, so the log holds what happens while inputs are being sent and
    // nothing from joining or the countdown.
    testing::LogCapture log;
    ICar* car = *Match(matchId).GameController()->AllCars()->Find(11);
    // A copy of the position, since the car moves on during the frames below.
    const Vector3 start = car->Rb().position;
    std::uint32_t tick = 0;
    // Each batch of 5 inputs is followed by 5 frames, so inputs come at the rate the server steps:
    // 100 inputs over 100 frames, or 2 s of driving. Sending them faster would run into the step
    // budget that the flood test checks.
    for (int batch = 0; batch < 20; ++batch) {
        NetworkMessageList<UserInput> inputs;
        for (int k = 0; k < 5; ++k) {
            UserInput input;
            input.Tick = ++tick;
            input.Thrust = 1.0f;
            // Stamped from the match's clock, as a synchronised player would do. NetTime::Time()
            // would be more than 20 s off here.
            input.TimeStamp = Match(matchId).MatchTime();
            inputs.Add(input);
        }
        player.client.SendInputs(inputs);
        for (int k = 0; k < 5; ++k) {
            // Frames are run directly here and not through Pump, so the transport has to be pumped
            // by hand for the inputs to be delivered.
            platform::netlib::NetLibRuntime::Pump();
            Frame();
        }
    }
    EXPECT_FALSE(log.Contains("far from the server's clock")) << log.Everything();
    EXPECT_GT((car->Rb().position - start).Magnitude(), 1.0f) << "the person's car never moved";
}

TEST_F(RaceMatchServerTest, ARejoinWhileWaitingRaisesTheStartRecordOnce) {
    const UniqueId ana = UniqueId::Generate();
    const UniqueId bea = UniqueId::Generate();
    const UniqueId matchId = CreateMatch({Seat(ana, false), Seat(bea, false)});
    Player first(matchId, server->Port());
    first.Connect(ana);
    auto second = std::make_unique<Player>(matchId, server->Port());
    second->Connect(bea);
    ASSERT_TRUE(Pump([&] { return first.accepted && second->accepted; }));
    ASSERT_EQ(starts.size(), 1u);

    second->client.Disconnect();
    // The server has to notice the departure before the same person comes back; otherwise the new
    // connection could meet the old one still in place.
    ASSERT_TRUE(Pump([&] { return Match(matchId).GetConnectionCount() == 1; }));
    Player again(matchId, server->Port());
    again.Connect(bea);
    ASSERT_TRUE(Pump([&] { return again.accepted; }));
    // Nobody has sent ready, so the match is still waiting and a person may take the seat again.
    // The start record was raised when both had first joined and must not be raised a second time.
    EXPECT_EQ(State(matchId), RaceState::State::Waiting);
    EXPECT_EQ(starts.size(), 1u) << "the fee is charged once";
}

TEST_F(RaceMatchServerTest, AMatchLeftByItsPeopleEndsAbortedWithTheLeaversInTheResult) {
    const UniqueId ana = UniqueId::Generate();
    const UniqueId botId = UniqueId::Generate();
    const UniqueId matchId = CreateMatch({Seat(ana, false), Seat(botId, true)});
    // Copied while the match is alive, to be tested with expired() after the end. Holding a shared
    // pointer here would keep the match alive and defeat that check.
    std::weak_ptr<RaceMatchServer> match = matches.at(matchId);
    auto player = std::make_unique<Player>(matchId, server->Port());
    player->Connect(ana);
    ASSERT_TRUE(Pump([&] { return player->accepted; }));
    player->client.SendReadyForMatch();
    ASSERT_TRUE(Pump([&] { return State(matchId) == RaceState::State::Racing; }, 10000ms));

    player->client.Disconnect();
    // Ana is the only person, so her leaving is enough to end the match; the remaining bot does
    // not keep it running.
    ASSERT_TRUE(Pump([&] { return !ends.empty(); }));
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_TRUE(match.expired()) << "the gameplay server has let the match go";
    std::vector<UniqueId> ids;
    for (const PlayerEndState& player : ends[0].players) ids.push_back(player.publicId);
    // Both seats are reported, the bot and the person who had already disconnected.
    EXPECT_EQ(ids.size(), 2u);
    EXPECT_NE(std::find(ids.begin(), ids.end(), ana), ids.end()) << "the leaver paid and is in the result";
    EXPECT_NE(std::find(ids.begin(), ids.end(), botId), ids.end());
}

TEST_F(RaceMatchServerTest, AMatchNobodyJoinsIsAbortedAfterTwentySeconds) {
    const UniqueId matchId = CreateMatch({Seat(UniqueId::Generate(), false)});
    // This time a strong reference is wanted: it keeps the match object alive after the server
    // drops it, so that WasAborted can still be asked.
    auto match = matches.at(matchId).lock();
    // At most 1100 frames, which is 22 s of simulated time: enough to pass the twenty seconds, yet
    // the loop still ends if no end record comes.
    for (int i = 0; i < 1100 && ends.empty(); ++i) Frame();
    EXPECT_TRUE(match->WasAborted());
    ASSERT_EQ(ends.size(), 1u);
    // The seat was assigned but its person never joined, so nobody appears in the result.
    EXPECT_TRUE(ends[0].players.empty());
    // Twenty seconds is 1000 frames of 0.02 s, and the tolerance of 0.2 s allows 10 frames either
    // way. Real time plays no part, as frames counts only the steps run.
    EXPECT_NEAR(frames * 0.02, RaceMatchServer::AbandonTime, 0.2);
}

// The host answers a second request for a live match id as a duplicate and hands on an
// abandoned match's end record marked as aborted.
TEST_F(RaceMatchServerTest, TheHostRefusesADuplicateAndReportsAnAbandonedMatchAsAborted) {
    // The host is separate from the fixture's server, which is running but unused in this test.
    MatchHost host(config);
    std::string error;
    ASSERT_TRUE(host.Initialize(0, error)) << error;
    std::vector<MatchEndRecord> records;
    const auto& versus = config->GetGameData()->Config()->Modes().At(GameMode::Versus);
    MatchRequest request;
    request.MatchId = UniqueId::Generate();
    request.Track = config->Tracks().At(UniqueId::Parse(HarbourLoop));
    request.Config = MatchConfig(GameMode::Versus, 3, versus.GetAbilityConfig(), request.MatchId, UniqueId());
    MatchSeat seat;
    seat.PublicId = UniqueId::Generate();
    seat.Decks.emplace_back();
    request.Seats = {seat};
    request.MatchEnded = [&records](const MatchEndRecord& record) { records.push_back(record); };
    // Copied before the request is moved away below, so the second call carries the same match id.
    const MatchRequest again = request;

    EXPECT_EQ(host.CreateMatch(std::move(request)), MatchCreation::Created);
    EXPECT_EQ(host.CreateMatch(again), MatchCreation::DuplicateMatchId);
    // The host is stepped here in the same order as Frame(), which would advance the fixture's
    // server instead. The limit is again 22 s of simulated time.
    for (int i = 0; i < 1100 && records.empty(); ++i) {
        platform::engine::MainLoop::RunFrame(0.02);
        host.Update();
        host.FixedStep(0.02f);
    }
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0].Aborted);
    // An ended match must also leave the host's list of active ones, not just be reported.
    EXPECT_TRUE(host.ActiveMatches().empty());
    host.Stop();
}

}  // namespace
}  // namespace torvane
