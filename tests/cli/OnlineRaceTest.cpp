/*
 * Runs the command-line online race client against a gameplay server in the same process, over
 * loopback, and checks the client's exit code and text together with the server's own record of
 * the match. The fixture starts a MatchHost for each of its tests, CreateMatch seats the person
 * and the bots, and Settings gives the client a hook that updates the host on every client frame,
 * while physics steps reach the host through a MainLoop subscription. Host, end record and frame
 * count are shared through the fixture, so the subscription has to go before the host does.
 * ForgingCheater puts a second, hand-made client into the same match. The last test only parses
 * options and needs no server.
 */
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "cli/HeadlessRace.h"
#include "cli/OnlineRace.h"
#include "foundation/tasks/MainThreadDispatcher.h"
#include "net/clock/NetTime.h"
#include "net/messages/GameplayMessages.h"
#include "net/messages/GameplayMsg.h"
#include "net/messages/NetworkMessageList.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/World.h"
#include "platform/engine/services/Random.h"
#include "platform/netlib/NetClient.h"
#include "server/local/ServerStartupLocal.h"
#include "server/match/MatchHost.h"
#include "server/match/RaceMatchServer.h"
#include "simulation/car/ICar.h"
#include "simulation/physics/ICarPhysicalBody.h"
#include "simulation/track/RaceLineTracker.h"
#include "simulation/track/TrackComponents.h"
#include "support/LogCapture.h"
#include "support/NetWire.h"

namespace torvane {
namespace {

// The harbour loop, a track of the first tour.
constexpr const char* kTrackId = "9f071e31-799b-5336-aa79-b7cd55f01fba";

// A port on loopback that nobody listens on: taken from the system, then let go.
int UnusedUdpPort() {
    // The address keeps port 0, which asks the system to pick a free port at bind; getsockname
    // then reads the choice back. After the close the number is only likely to stay unused, since
    // another process may be given it.
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    // The system fills in the port in network byte order. On a little-endian machine port 50000
    // (0xC350) would read as 20675 (0x50C3) without this conversion.
    return ntohs(address.sin_port);
}

// The gameplay server of this process on an ephemeral loopback port, with the local test
// server's match of one person and bots, stepped on the same frames as the client: the race
// runs as fast as the frames do, on one clock for both ends.
class OnlineRaceTest : public ::testing::Test {
protected:
    // Runs once for the suite: loading the configuration is not repeated for each test, and the
    // tests share the one database through the static pointer.
    static void SetUpTestSuite() {
        TrackComponents::Register();
        config = ConfigDatabase::LoadFromResources("ConfigDatabase.json");
        ASSERT_TRUE(config && config->LoadLocal().IsCompletedSuccessfully());
    }
    static void TearDownTestSuite() { config.reset(); }

    // The order matters at both ends: the world is emptied and the dispatcher, random seed and
    // clock are set before the host is made, and the physics subscription comes last because its
    // callback uses the host.
    void SetUp() override {
        platform::engine::World::Reset();
        MainThreadDispatcher::Attach();
        platform::engine::Random::InitState(7);
        // Network time follows the engine's frame time instead of the wall clock, so a race
        // stepped faster than real time still sees its seconds pass in step with its frames.
        NetTime::SetStopwatchSource([] { return static_cast<double>(platform::engine::Time::unscaledTime()); });
        host = std::make_unique<MatchHost>(config);
        std::string error;
        ASSERT_TRUE(host->Initialize(0, error)) << error;
        // The callback dereferences host without a check, so it may stay subscribed only while the
        // host exists. The subscription is kept so that StopServer can end it.
        physicsStep = platform::engine::MainLoop::physicsStep().Subscribe([this] { host->FixedStep(); });
    }
    // StopServer comes first, while the clock source and the world the host was started with are
    // still in place. It does nothing when the test has already stopped the server itself.
    void TearDown() override {
        StopServer();
        NetTime::SetStopwatchSource({});
        platform::engine::World::Reset();
    }

    // Laps as the local test server takes them: the first tour's entry for the track, which is
    // what the client reads too.
    void StopServer() {
        // A second call returns here. The test that stops the server in mid-race depends on it,
        // because TearDown calls StopServer again.
        if (!host) return;
        // Unsubscribing comes before the reset; a physics step arriving after the reset would call
        // FixedStep through a null pointer.
        platform::engine::MainLoop::physicsStep().Unsubscribe(physicsStep);
        host->Stop();
        host.reset();
    }

    // Seat 0 is the client's person; seat 1 is secondPerson's when given; the rest are bots.
    void CreateMatch(int players, std::optional<UniqueId> secondPerson = {}, float botDifficulty = 1.0f) {
        // Builds one deck that all seats share, takes the laps and the match settings from the
        // configuration, fills the seats and hands the request to the host. A failed ASSERT in
        // here leaves only this helper, so the calling test carries on without a match.
        MatchSeatDeck deck;
        // Each slot gets the local server's part for it, with its master level at 0, so no seat
        // has better parts than another.
        for (std::size_t slot = 0; slot < MatchSeatDeck::SlotCount; ++slot) {
            deck.ItemIds[slot] = UniqueId::Parse(ServerStartupLocal::PartIds[slot]);
            deck.PartLevels[slot][CarPartIdentifier::master] = 0;
        }
        MatchRequest request;
        request.MatchId = UniqueId::Parse(ServerStartupLocal::MatchId);
        request.Track = config->Tracks().Find(UniqueId::Parse(kTrackId));
        const auto& versus = config->GetGameData()->Config()->Modes().At(GameMode::Versus);
        // Takes the first tour in the container's order, which needs the configuration to hold at
        // least one. That tour must also list kTrackId, or the check on entry below fails.
        const auto& tour = *config->Tours().begin()->second;
        const auto& entries = tour.Config()->Tracks();
        const auto entry =
            std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.TrackId() == UniqueId::Parse(kTrackId); });
        ASSERT_NE(entry, entries.end());
        // Kept in the fixture because the tests compare the client's text and the recorded lap
        // times with it.
        laps = entry->Laps();
        request.Config = MatchConfig(GameMode::Versus, laps, versus.GetAbilityConfig(), request.MatchId, tour.GetUniqueId());
        // CreateMatch(3) seats "Player", "Bot1" and "Bot2". CreateMatch(4, cheaterId) seats
        // "Player", "Cheater", "Bot2" and "Bot3", with cheaterId as the public id of seat 1 and
        // IsBot false there.
        for (int i = 0; i < players; ++i) {
            MatchSeat seat;
            const bool second = i == 1 && secondPerson;
            seat.PublicId = i == 0 ? UniqueId::Parse(ServerStartupLocal::PersonId) : second ? *secondPerson : UniqueId::Generate();
            seat.IsBot = i > 0 && !second;
            seat.PlayerName = i == 0 ? "Player" : second ? "Cheater" : "Bot" + std::to_string(i);
            // The parameter reaches bots only; a person's seat keeps 1.0, so a test can give the
            // bots an odd value without touching the client's car.
            seat.BotDifficulty = seat.IsBot ? botDifficulty : 1.0f;
            seat.Decks.push_back(deck);
            request.Seats.push_back(std::move(seat));
        }
        // The record is copied into the fixture, where it outlives the match and the host. The
        // callback holds this, so the fixture must last as long as the host.
        request.MatchEnded = [this](const MatchEndRecord& record) { ended = record; };
        ASSERT_EQ(host->CreateMatch(std::move(request)), MatchCreation::Created);
    }

    // Needs a running host, because the port is the one the system chose for it. The hook reads
    // the fixture's members when it is called, so a test may assign eachFrame before or after
    // calling this.
    OnlineRaceSettings Settings() {
        OnlineRaceSettings settings;
        settings.host = "127.0.0.1";
        settings.port = host->Port();
        settings.config = config;
        settings.realTime = false;
        settings.eachFrame = [this] {
            // Within a frame the count goes up first, then the test's own hook runs, then the host
            // updates. The hook therefore sees 1 on the first frame, and what it sends or stops
            // comes before that frame's update.
            ++frames;
            if (eachFrame) eachFrame();
            // The test's hook may just have stopped the server; the check lets the client run on
            // without one.
            if (host) host->Update();
        };
        return settings;
    }

    static inline std::shared_ptr<ConfigDatabase> config;
    std::unique_ptr<MatchHost> host;
    platform::engine::Event<>::Subscription physicsStep{};
    // Empty until the host reports the end of the match, so a test must check it before reading
    // the record.
    std::optional<MatchEndRecord> ended;
    int laps = 0;
    int frames = 0;
    std::function<void()> eachFrame;
};

TEST_F(OnlineRaceTest, TheClientJoinsAsTheLocalServersPersonAndItsSeatIsTheServers) {
    // The client settings and the server startup each carry their own copy of these ids.
    // CreateMatch seats the person under the server's copy while Settings sets neither id, so the
    // two have to agree for the client to find its seat.
    EXPECT_EQ(UniqueId::Parse(OnlineRaceSettings::LocalServerMatchId), UniqueId::Parse(ServerStartupLocal::MatchId));
    EXPECT_EQ(UniqueId::Parse(OnlineRaceSettings::LocalServerPersonId), UniqueId::Parse(ServerStartupLocal::PersonId));
}

TEST_F(OnlineRaceTest, AWholeRaceWithTheAutopilotEndsWithTheServersFinishedTable) {
    testing::LogCapture quiet;
    CreateMatch(3);
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RunOnlineRace(Settings(), out, err), 0) << err.str() << out.str();
    const std::string text = out.str();
    const std::string lapsText = std::to_string(laps);
    // The three cars are the seats asked of CreateMatch: the person and two bots.
    EXPECT_NE(text.find(": online, " + lapsText + " laps, 3 cars, seed 1\n"), std::string::npos) << text;
    // The two spaces after the number close it off: with 3 laps the search is for "Lap 3/3  ",
    // which "Lap 3/30" would not satisfy.
    EXPECT_NE(text.find("Lap " + lapsText + "/" + lapsText + "  "), std::string::npos) << text;
    EXPECT_NE(text.find("Final table\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Player     player"), std::string::npos) << text;
    EXPECT_EQ(text.find("did not finish"), std::string::npos) << text;
    EXPECT_NE(text.find("Rewards: trophies"), std::string::npos) << text;
    // The server saw the same race end, with the person in it.
    ASSERT_TRUE(ended);
    EXPECT_FALSE(ended->Aborted);
    ASSERT_EQ(ended->Players.size(), 3u);
}

// A player with a client of its own making, an ENet peer that speaks the gameplay wire: it joins
// and gets ready at once, then sends one full-thrust input a server step, each claiming the
// largest collision push a tick may carry toward the road 25 m ahead, and every second one
// that drives the car into the floor to be put back on the track. It knows where its car is
// from the server itself.
class ForgingCheater {
public:
    // Only starts the connection; Frame waits for it to be up. The host is held by reference and
    // must exist whenever Frame runs.
    ForgingCheater(MatchHost& host, const UniqueId& matchId, const UniqueId& publicId)
        : _host(host), _matchId(matchId), _publicId(publicId) {
        _peer.Connect("127.0.0.1", static_cast<std::uint16_t>(host.Port()));
    }

    // Called once a client frame, before the host updates. It passes through three stages: nothing
    // until the peer is connected, then one join and one ready message, then one input per call as
    // soon as OwnCar finds a car on a track.
    void Frame() {
        if (!_peer.IsConnected()) return;
        if (!_joined) {
            RequestJoinMatchMessage join;
            join.MatchId = _matchId;
            join.PublicId = _publicId;
            Send(GameplayMsg::RequestJoinMatch, testing::PayloadOf(join));
            Send(GameplayMsg::ReadyForMatch, {});
            _joined = true;
        }
        ICar* car = OwnCar();
        if (car == nullptr || car->CenterTrack() == nullptr) return;
        const Vector3 ground = car->Body().GroundPosition();
        Vector3 ahead = car->CenterTrack()->GetPointAhead(25.0f).Point - ground;
        // Dropping the height before normalizing keeps the push level, so on a slope the whole
        // claimed length points along the ground.
        ahead.y = 0.0f;
        const Vector3 direction = ahead.Normalized();
        UserInput input;
        // Counts only the inputs that are sent, so the ticks run 1, 2, 3 without gaps however long
        // the countdown took.
        input.Tick = ++_tick;
        input.TimeStamp = NetTime::Time();
        input.Thrust = 1.0f;
        // Ticks 50, 100, 150 and so on claim a push of 2 straight down; the others claim 2 toward
        // the road ahead. The velocity claim below stays forward on all of them.
        input.PositionOffset = _tick % 50 == 0 ? Vector3(0.0f, -2.0f, 0.0f) : direction * 2.0f;
        input.VelocityOffset = direction * 40.0f;
        // The input message carries a list, so even a single input is wrapped in one.
        NetworkMessageList<UserInput> batch;
        batch.Add(input);
        Send(GameplayMsg::Input, testing::PayloadOf(batch));
    }

private:
    // Frames a message by hand: the 16-bit type first, then the payload with its size.
    // ReadyForMatch goes the same way with an empty payload.
    void Send(std::int16_t type, const std::vector<std::uint8_t>& payload) {
        platform::netlib::NetWriter writer;
        writer.WriteInt16(type);
        writer.WriteBytesAndSize(payload);
        _peer.Send(1, 0, writer.Data());
    }
    // Looks into the server's own match instead of decoding snapshots: it finds the match by id,
    // the driver by public id, then the car by the driver's id. Null is an ordinary answer and
    // means there is nothing to drive yet, or no longer.
    ICar* OwnCar() const {
        const auto& matches = _host.Server().ActiveMatches();
        const auto found = matches.find(_matchId);
        if (found == matches.end()) return nullptr;
        const auto* match = dynamic_cast<const RaceMatchServer*>(found->second.get());
        const AGameController* controller = match ? match->GameController() : nullptr;
        // The controller is null whenever match is, so testing it first is what allows match to be
        // dereferenced next.
        if (controller == nullptr || match->CurrentRaceState() != RaceState::State::Racing || !controller->AllDrivers()) return nullptr;
        for (const auto& [id, driver] : *controller->AllDrivers()) {
            if (driver->PublicId() != _publicId) continue;
            ICar* const* car = controller->AllCars()->Find(id);
            return car ? *car : nullptr;
        }
        return nullptr;
    }

    MatchHost& _host;
    UniqueId _matchId;
    UniqueId _publicId;
    platform::netlib::NetClient _peer;
    bool _joined = false;
    std::uint32_t _tick = 0;
};

TEST_F(OnlineRaceTest, ACheaterForgingCollisionPushesGainsNothingOverTheHonestRacers) {
    testing::LogCapture quiet;
    const UniqueId cheaterId = UniqueId::Parse("00000000-0000-4000-8000-00000000c0de");
    CreateMatch(4, cheaterId);
    ForgingCheater cheater(*host, UniqueId::Parse(ServerStartupLocal::MatchId), cheaterId);
    // The cheater sends during the client's frames, so both clients and the server advance
    // together on one thread.
    eachFrame = [&cheater] { cheater.Frame(); };
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RunOnlineRace(Settings(), out, err), 0) << err.str() << out.str();

    ASSERT_TRUE(ended);
    EXPECT_FALSE(ended->Aborted);
    ASSERT_EQ(ended->Players.size(), 4u);
    const MatchEndRecord::Player* cheat = nullptr;
    // Starts at infinity so that the first honest lap replaces it.
    float bestHonestLap = std::numeric_limits<float>::infinity();
    for (const MatchEndRecord::Player& player : ended->Players) {
        if (player.PublicId == cheaterId) {
            cheat = &player;
            continue;
        }
        // Honest entries must hold one time per lap. A time of 0 stands for a lap that was not
        // finished, which is why each must be greater.
        ASSERT_EQ(player.LapTimes.size(), static_cast<std::size_t>(laps));
        for (float lap : player.LapTimes) {
            EXPECT_GT(lap, 0.0f) << "every honest car finishes";
            bestHonestLap = std::min(bestHonestLap, lap);
        }
    }
    ASSERT_NE(cheat, nullptr);
    EXPECT_NE(cheat->Position, 1);
    // An honest lap here takes about half a minute; no counted lap of the cheater is much shorter.
    for (float lap : cheat->LapTimes) {
        // The cheater is allowed laps that did not count, so zeros are passed over. With a best
        // honest lap of 30 s, a counted lap has to be at least 24 s.
        if (lap > 0.0f) {
            EXPECT_GE(lap, 0.8f * bestHonestLap) << out.str();
        }
    }
    EXPECT_NE(out.str().find("Player     player"), std::string::npos) << out.str();
}

TEST_F(OnlineRaceTest, ACarTheServerCannotSimulateLeavesTheRaceAndTheOthersFinish) {
    testing::LogCapture log;
    // A bot of no finite difficulty drives a car whose state is no number once it moves.
    CreateMatch(2, {}, std::nanf(""));
    std::ostringstream out;
    std::ostringstream err;
    // The client still ends with 0: losing the bot's car must not stop the race for the person.
    ASSERT_EQ(RunOnlineRace(Settings(), out, err), 0) << err.str() << out.str();
    EXPECT_FALSE(log.Contains("Dropped gameplay message")) << log.Everything();
    EXPECT_TRUE(log.Contains("leaves the race: its state is not a finite number")) << log.Everything();
    EXPECT_NE(out.str().find("Final table\n"), std::string::npos) << out.str();
    ASSERT_TRUE(ended);
    EXPECT_FALSE(ended->Aborted);
    // Two seats were asked for and one player is recorded, so the car that left is absent from the
    // end record and does not appear there as unfinished.
    ASSERT_EQ(ended->Players.size(), 1u);
    EXPECT_EQ(ended->Players[0].PublicId, UniqueId::Parse(ServerStartupLocal::PersonId));
}

TEST_F(OnlineRaceTest, TheServerGoingAwayMidRaceEndsTheRaceWithAMessage) {
    testing::LogCapture quiet;
    CreateMatch(2);
    // Clock sync, the track preview and the countdown take about eleven seconds; the server
    // goes at twenty.
    eachFrame = [this] {
        // 1000 frames at 50 a second make the twenty seconds. The same frame's host update is then
        // skipped by the null check in Settings.
        if (frames == 1000) StopServer();
    };
    std::ostringstream out;
    std::ostringstream err;
    // Kept in a variable because the port is needed for the expected message after the run, when
    // there is no host left to ask.
    const OnlineRaceSettings settings = Settings();
    EXPECT_EQ(RunOnlineRace(settings, out, err), 1);
    EXPECT_NE(err.str().find("the server at 127.0.0.1:" + std::to_string(settings.port) + " went away during the race"), std::string::npos)
        << err.str();
    // It went in the race, after the start.
    EXPECT_NE(out.str().find(": online, "), std::string::npos) << out.str();
    EXPECT_GE(frames, 1000);
    EXPECT_EQ(out.str().find("Final table"), std::string::npos) << out.str();
}

TEST_F(OnlineRaceTest, AnUnreachableServerFailsWithinTheConnectTimeNamingTheAddress) {
    testing::LogCapture quiet;
    OnlineRaceSettings settings = Settings();
    // The fixture's host is running, but the client is pointed at another port, so nothing answers
    // it.
    settings.port = UnusedUdpPort();
    settings.realTime = true;
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunOnlineRace(settings, out, err), 1);
    EXPECT_NE(err.str().find("127.0.0.1:" + std::to_string(settings.port)), std::string::npos) << err.str();
    // The line with the laps and cars belongs to a race that has begun; a failure before that
    // leaves the output empty and speaks only through the error stream.
    EXPECT_TRUE(out.str().empty()) << out.str();
}

TEST_F(OnlineRaceTest, AJoinTheServerRefusesEndsWithItsReason) {
    testing::LogCapture quiet;
    CreateMatch(2);
    OnlineRaceSettings settings = Settings();
    // No seat of the match is this person's.
    settings.accessToken = UniqueId::Parse("00000000-0000-4000-8000-000000000999");
    std::ostringstream out;
    std::ostringstream err;
    // The match exists and has a free seat for the local person, so the refusal comes from the
    // unknown token and not from a missing match.
    EXPECT_EQ(RunOnlineRace(settings, out, err), 1);
    EXPECT_NE(err.str().find("the server at 127.0.0.1:" + std::to_string(settings.port) + " refused the join"), std::string::npos)
        << err.str();
    EXPECT_TRUE(out.str().empty()) << out.str();
}

TEST(OnlineRaceOptions, TheOnlineRaceNeedsItsServerAndTakesNoTrackOrLaps) {
    struct Case {
        std::vector<std::string> arguments;
        bool parses;
    };
    // The first line is the accepted form. The others fail for one thing each: no server, a server
    // without a port, a server given to an offline race, laps, and a track.
    const Case cases[] = {
        {{"--headless", "--race", "online", "--server", "127.0.0.1:7777", "--json", "--seed", "4"}, true},
        {{"--headless", "--race", "online"}, false},
        {{"--headless", "--race", "online", "--server", "127.0.0.1"}, false},
        {{"--headless", "--race", "versus", "--server", "127.0.0.1:7777"}, false},
        {{"--headless", "--race", "online", "--server", "127.0.0.1:7777", "--laps", "2"}, false},
        {{"--headless", "--race", "online", "--server", "127.0.0.1:7777", "--track", "harbour"}, false},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto options = HeadlessRace::Parse(c.arguments, error);
        EXPECT_EQ(options.has_value(), c.parses) << ::testing::PrintToString(c.arguments) << ": " << error;
    }
}

}  // namespace
}  // namespace torvane
