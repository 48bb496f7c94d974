/*
 * Plays a whole online match from the client's side, with the test standing in for the server. The
 * fixture builds the match on a gameplay client over a fake transport, steps the engine 0.02 s at
 * a time and delivers server messages by hand. What the client sends piles up on the transport,
 * where the tests read it back, while joins, countdowns and race states go the other way. The
 * tests share one path: get ready, join two cars, race, then send the state, disconnection or
 * repeated join under test. Clock and transport are under the test's control, so time passes only
 * through the frames it runs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cli/HeadlessScreens.h"
#include "config/store/IWallet.h"
#include "foundation/tasks/MainThreadDispatcher.h"
#include "match/ClientOnlineMatch.h"
#include "net/GameplayClient.h"
#include "net/clock/NetTime.h"
#include "net/messages/GameplayMsg.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/Time.h"
#include "race/rewards/MatchRewardCalculator.h"
#include "server/local/ServerStartupLocal.h"
#include "server/match/MatchHost.h"
#include "services/TorvaneAnalytics.h"
#include "simulation/car/ICar.h"
#include "simulation/physics/ICarPhysicalBody.h"
#include "simulation/physics/RigidBody.h"
#include "support/LogCapture.h"
#include "support/NetFakeClient.h"
#include "support/RaceMatchRig.h"
#include "support/WireDeck.h"

namespace torvane {
namespace {

using platform::engine::Time;
using testing::NetFakeClient;
using testing::ReadPayload;

// The ids are consecutive on purpose: the item test takes a car's spawn slot as its id minus this
// one, which gives 0 for the player and 1 for the other car.
constexpr std::int16_t kPlayer = 11;
constexpr std::int16_t kOther = 12;

// The online match on the real gameplay client over a transport the test plays the server on:
// it answers the clock's pings when told to, and hands the match the server's messages at the
// steps it chooses. One clock, the engine's, for both ends.
class OnlineMatchTest : public testing::RaceMatchTest {
protected:
    // Also called from inside test bodies, after a TearDown, to give each table case a fresh
    // match. The stopwatch source is in place before the client connects, and the connection is
    // completed before the match starts.
    void SetUp() override {
        RaceMatchTest::SetUp();
        MainThreadDispatcher::Attach();
        NetTime::SetStopwatchSource([] { return static_cast<double>(Time::unscaledTime()); });
        transport = std::make_shared<NetFakeClient>();
        // Reset by hand because a repeated SetUp works on the same fixture object, whose member
        // initialisers do not run again. The new transport starts its own list of sent messages,
        // so the index must start over with it.
        answered = 0;
        answering = false;
        transport->connected = true;
        gameplay = std::make_shared<GameplayClient>(matchId, "127.0.0.1", 7777, transport);
        gameplay->Connect(person, nullptr, nullptr, nullptr);
        // The fake transport holds the connection open until the test completes it. Here that
        // happens at once, so the match starts on a connected client.
        transport->pendingSuccess();
        const auto& versus = config->GetGameData()->Config()->Modes().At(GameMode::Versus);
        // The first tour of the config is the one raced. The fee and trophy tests read the same
        // first entry, so they must change together with this line.
        const MatchConfig matchConfig(GameMode::Versus, 1, versus.GetAbilityConfig(), matchId, config->Tours().begin()->first);
        online = std::make_unique<ClientOnlineMatch>(person, Track(HarbourLoop), matchConfig, gameplay);
        MatchContext context;
        context.Config = config;
        context.Profile = profile;
        context.Analytics = providers;
        context.Screens = std::make_shared<HeadlessScreens>();
        context.AssistPreferences = std::make_shared<DefaultAssistLevels>();
        online->StartGame(context);
    }
    void TearDown() override {
        // The match goes before the client it was built on, and both go before the base fixture
        // takes down what they were given.
        online.reset();
        gameplay.reset();
        // The source is static state that outlives the fixture, so it is taken out again before
        // the next test.
        NetTime::SetStopwatchSource({});
        RaceMatchTest::TearDown();
    }

    // One frame; the clock's pings of the frame are answered at once when answering.
    void Frame() {
        // Each frame is 0.02 s, so 5 frames make 0.1 s and 50 frames make one second. The frame
        // counts in the tests rest on this.
        platform::engine::MainLoop::RunFrame(0.02);
        NetTime::UpdateClient();
        // The index moves past every message, pings left unanswered included, so a ping sent while
        // answering is off never gets a late answer. The size is read anew on each turn, which
        // also takes in messages sent during a delivery.
        for (; answered < transport->sent.size(); ++answered) {
            // Taken by value, since the delivery below may make the client send again and grow the
            // list this entry sits in.
            const NetFakeClient::Sent sent = transport->sent[answered];
            if (sent.type != NetTime::SyncTime || !answering) continue;
            const auto ping = ReadPayload<SyncTimeMessage>(sent.payload);
            // Both times are the ping's own, as from a server that reads the same clock at the
            // same instant.
            transport->Deliver(NetTime::SyncTime, SyncTimeMessage(ping.ClientTime, ping.ClientTime));
        }
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }

    template <typename T>
    std::vector<T> SentOf(std::int16_t type) const {
        // Decodes every message of the type since the list was last cleared, in the order sent. T
        // has to be the payload that belongs to the type, as nothing here checks it.
        std::vector<T> messages;
        for (const auto& sent : transport->sent) {
            if (sent.type == type) messages.push_back(ReadPayload<T>(sent.payload));
        }
        return messages;
    }
    // Looks through the whole list, so once true it stays true until a test clears the sent
    // messages.
    bool ReadySent() const { return !SentOf<NullMessage>(GameplayMsg::ReadyForMatch).empty(); }

    void Join(std::int16_t clientId, const UniqueId& publicId, int slot) {
        MatchSeat seat;
        seat.PublicId = publicId;
        seat.PlayerName = clientId == kPlayer ? "Player" : "Rival";
        MatchSeatDeck deck;
        // Each deck slot takes the local server's part of the same index, so both cars join with
        // the same parts. The part list must be at least as long as the deck.
        for (std::size_t part = 0; part < MatchSeatDeck::SlotCount; ++part) {
            deck.ItemIds[part] = UniqueId::Parse(ServerStartupLocal::PartIds[part]);
        }
        seat.Decks.push_back(deck);
        JoinedMatchMessage joined;
        // The profile is made by the host's own conversion, so the client gets it in the form the
        // server would build from this seat.
        joined.Profile = MatchHost::ProfileOf(seat);
        joined.ClientId = clientId;
        joined.SpawnSlot = slot;
        transport->Deliver(GameplayMsg::JoinedMatch, joined);
    }

    // Ready, both cars in and the race started by a countdown that has already run out.
    void StartRacing() {
        // Answering has to be on before the wait, because the match does not report ready until
        // its clock has had answers.
        answering = true;
        while (!ReadySent()) Frame();
        Join(kPlayer, person, 0);
        Join(kOther, UniqueId::Parse("00000000-0000-4000-8000-000000000777"), 1);
        CountdownMessage countdown;
        countdown.StartTime = NetTime::Time();
        transport->Deliver(GameplayMsg::StartCountDown, countdown);
        // Five frames, or 0.1 s, let the joins and the countdown take effect before the state is
        // checked.
        Frames(5);
        ASSERT_NE(Car(kPlayer), nullptr);
        ASSERT_EQ(online->GameController()->CurrentState()->CurrentState(), RaceState::State::Racing);
    }

    // Gives null while there is no controller or car set, or when the id has not joined. The tests
    // dereference the result directly, so they call it after StartRacing.
    ICar* Car(std::int16_t id) const {
        AGameController* controller = online->GameController();
        if (controller == nullptr || !controller->AllCars()) return nullptr;
        // The lookup returns a pointer to the stored car pointer, so a missing entry is told apart
        // before the second dereference.
        ICar* const* car = controller->AllCars()->Find(id);
        return car ? *car : nullptr;
    }

    // The server's word on both cars: the player's car in the given state, the other at rest.
    void SendState(RaceState::State raceState, const CarState& player, std::int32_t playerRank = 1) {
        // Builds the complete state and delivers it at once, without a frame. What the match does
        // on receipt can be checked straight after the call.
        auto state = std::make_shared<RaceState>();
        state->SetCurrentState(raceState);
        state->carStates = std::make_shared<RaceState::CarStates>();
        auto mine = std::make_shared<RaceCarState>();
        mine->clientId = kPlayer;
        mine->rank = playerRank;
        // A finished player is counted on lap 2, one past the single lap whose time is sent below.
        mine->lap = raceState == RaceState::State::Finished ? 2 : 1;
        mine->finished = raceState == RaceState::State::Finished;
        *mine->state = player;
        state->carStates->Set(kPlayer, mine);
        // The other car is sent back exactly as the client has it, so the message asks for no
        // change there. That car must therefore have joined already.
        auto other = std::make_shared<RaceCarState>();
        other->clientId = kOther;
        // Any player rank but 1 puts the other car first: rank 2 gives 2 and 1, and a last place
        // in a larger field still gives 1 here.
        other->rank = playerRank == 1 ? 2 : 1;
        other->lap = 1;
        *other->state = *Car(kOther)->CurrentState();
        state->carStates->Set(kOther, other);
        // The lap times go only with a finished race. The player's 61.5 s beats the other's 63.25
        // s whatever rank is sent, so a result ordered by time instead of by the server's rank
        // shows up when the player is sent as second.
        if (raceState == RaceState::State::Finished) {
            state->raceEndLapTimes = std::make_shared<RaceState::LapTimes>();
            state->raceEndLapTimes->Set(kPlayer, std::vector<float>{61.5f});
            state->raceEndLapTimes->Set(kOther, std::vector<float>{63.25f});
        }
        transport->Deliver(GameplayMsg::GameState, GameStateMessage(state));
    }

    UniqueId matchId = UniqueId::Parse(ServerStartupLocal::MatchId);
    UniqueId person = UniqueId::Parse(ServerStartupLocal::PersonId);
    std::shared_ptr<NetFakeClient> transport;
    std::shared_ptr<GameplayClient> gameplay;
    std::unique_ptr<ClientOnlineMatch> online;
    std::size_t answered = 0;
    bool answering = false;
};

TEST_F(OnlineMatchTest, ReadyWaitsForAGoodClockAndTheEndOfTheTrackPreview) {
    struct Case {
        float answersFrom;  // s after the start
        float readyFrom;
        float readyBy;
    };
    // Good within a second: ready at the end of the 3 s preview. Good only after 5 s: ready
    // as soon as the second answer is in (pings every 0.2 s until then).
    const Case cases[] = {{0.0f, 3.0f, 3.05f}, {5.0f, 5.0f, 5.45f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answersFrom);
        // The framework has already set the fixture up once, so each case first takes that down
        // and builds anew. The calls stay paired, and the last SetUp is matched by the framework's
        // own TearDown.
        TearDown();
        SetUp();
        const float start = Time::time();
        while (Time::time() - start < c.answersFrom) Frame();
        // Pings sent before this point were passed over for good. In the second case the first
        // answer is to a ping up to 0.2 s away and the second up to 0.4 s, hence the limit of 5.45
        // s with a little room for whole frames. The 10 s bound turns a match that never gets
        // ready into a failure.
        answering = true;
        while (!ReadySent() && Time::time() - start < 10.0f) Frame();
        ASSERT_TRUE(ReadySent());
        // The margin is one frame of 0.02 s plus a millisecond for float rounding.
        EXPECT_GE(Time::time() - start, c.readyFrom - 0.021f);
        EXPECT_LE(Time::time() - start, c.readyBy);
        EXPECT_FLOAT_EQ(NetTime::PingFrequency, ClientOnlineMatch::SyncedPingFrequency);
    }
}

TEST_F(OnlineMatchTest, EachCarRacesItsItemsAtTheirOwnLevelsAsTheServerDoes) {
    answering = true;
    while (!ReadySent()) Frame();
    struct Case {
        std::int16_t clientId;
        std::int32_t carLevel;
        std::int32_t partLevel;
        std::int32_t power;
        float topSpeed;
    };
    // The server's figures for the same decks (RaceMatchServerTest, RaceDeckTest).
    const Case cases[] = {{kPlayer, 1, 5, 2162, 30.88f}, {kOther, 5, 1, 2053, 31.20f}};
    for (const Case& c : cases) {
        auto profile = std::make_shared<MatchProfile>();
        // The player's profile must carry the id the match was created for, while the other car
        // may have any other id.
        profile->PublicId = c.clientId == kPlayer ? person : UniqueId::Generate();
        profile->Decks.push_back(testing::FirstWireDeck(*config, c.carLevel, c.partLevel));
        JoinedMatchMessage joined;
        joined.Profile = profile;
        joined.ClientId = c.clientId;
        joined.SpawnSlot = c.clientId - kPlayer;
        transport->Deliver(GameplayMsg::JoinedMatch, joined);
    }
    Frames(2);
    for (const Case& c : cases) {
        const auto* driver = online->GameController()->AllDrivers()->Find(c.clientId);
        ASSERT_NE(driver, nullptr) << c.clientId;
        EXPECT_EQ((*driver)->Deck()->Power, c.power) << c.clientId;
        // The expected speeds are written to two decimals, so half of the last decimal is allowed.
        EXPECT_NEAR((*driver)->Deck()->Deck.DeckParams.TopSpeed, c.topSpeed, 0.005f) << c.clientId;
    }
}

TEST_F(OnlineMatchTest, ThePlayersInputsGoOutInBatchesAtTheSendRateWithEveryTickOnce) {
    StartRacing();
    transport->sent.clear();
    // The index has to go back to zero with the cleared list. Left at its old value it would stand
    // past the end, and new pings would go unanswered until the list had grown up to it.
    answered = 0;
    Frames(50);
    const auto batches = SentOf<NetworkMessageList<UserInput>>(GameplayMsg::Input);
    // One batch per 0.1 s of the second, five steps each.
    ASSERT_GE(batches.size(), 9u);
    ASSERT_LE(batches.size(), 11u);
    // The count starts from whatever tick comes first and runs on across batches. If the first
    // batch is 40 to 44, the next must begin at 45, so a lost, repeated or reordered step fails.
    std::uint32_t nextTick = batches.front()[0].Tick;
    for (const auto& batch : batches) {
        EXPECT_EQ(batch.Count(), 5);
        for (std::int32_t i = 0; i < batch.Count(); ++i) EXPECT_EQ(batch[i].Tick, nextTick++);
    }
    // The other car is the server's: nothing of it is sent.
    EXPECT_TRUE(Car(kOther)->InputBuffer().empty());
}

TEST_F(OnlineMatchTest, TheServersStateOfThePlayersCarCorrectsThePredictionOnlyWhenItDiffers) {
    StartRacing();
    Frames(50);
    ICar& car = *Car(kPlayer);
    // The prediction at one tick, acknowledged as it was: the car drives on untouched.
    const CarState agreed = *car.CurrentState();
    // The agreed state is now ten ticks old, as an answer from a distant server would be.
    // Comparing it with the car's present position instead of the prediction for its own tick
    // would pull the car back.
    Frames(10);
    Vector3 before = car.Rb().position;
    Frame();
    // The last frame's movement serves as the forecast for the next one. The speed changes little
    // in 0.02 s, so 5 cm is room enough.
    Vector3 step = car.Rb().position - before;
    before = car.Rb().position;
    SendState(RaceState::State::Racing, agreed);
    Frame();
    EXPECT_LT(Vector3::Distance(car.Rb().position, before + step), 0.05f);

    // The server put the car half a metre further along at a later tick: the car lands half a
    // metre further along than it would have, its later inputs replayed from there.
    const CarState atTick = *car.CurrentState();
    Frames(10);
    CarState moved = atTick;
    const Vector3 shift = car.Body().forward() * 0.5f;
    moved.Position = moved.Position + shift;
    before = car.Rb().position;
    Frame();
    step = car.Rb().position - before;
    before = car.Rb().position;
    SendState(RaceState::State::Racing, moved);
    Frame();
    // The first check wants the car within 0.1 m of the shifted forecast, the second more than 0.4
    // m from the unshifted one. A car that ignored the server would fail both.
    EXPECT_LT(Vector3::Distance(car.Rb().position, before + step + shift), 0.1f);
    EXPECT_GT(Vector3::Distance(car.Rb().position, before + step), 0.4f);
}

TEST_F(OnlineMatchTest, AFinalStateEndsTheRaceWithTheServersResultAndLaterStatesAreIgnored) {
    struct Case {
        RaceState::State state;
        bool finished;
        bool rewarded;
    };
    const Case cases[] = {{RaceState::State::Finished, true, true}, {RaceState::State::Aborted, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.state));
        TearDown();
        SetUp();
        StartRacing();
        const int racesBefore = profile->raceCount;
        // The player is sent as second, which no default or lap time would give, so the standings
        // below must come from this message.
        SendState(c.state, *Car(kPlayer)->CurrentState(), 2);
        // Running stops on receipt of the final state, with no frame in between, while Ended may
        // need some frames more and gets up to a second below.
        EXPECT_FALSE(online->IsRunning());
        // Not taken: the race is over.
        SendState(RaceState::State::Racing, *Car(kPlayer)->CurrentState(), 1);
        for (int i = 0; i < 50 && !online->Ended(); ++i) Frame();
        ASSERT_TRUE(online->Ended());
        const LocalMatchResult& result = *online->Result();
        EXPECT_EQ(result.Finished, c.finished);
        EXPECT_EQ(result.Rewarded, c.rewarded);
        EXPECT_EQ(profile->raceCount, racesBefore + (c.rewarded ? 1 : 0));
        // The late racing state put the player first. Had it been taken, this state and the ranks
        // below would have changed.
        EXPECT_EQ(online->ServerGameState().CurrentState(), c.state);
        ASSERT_EQ(result.Standings.size(), 2u);
        for (const LocalMatchStanding& standing : result.Standings) {
            EXPECT_EQ(standing.Rank, standing.ClientId == kPlayer ? 2 : 1);
            if (c.finished) {
                EXPECT_EQ(standing.LapTimes.size(), 1u);
            }
        }
        if (c.rewarded) {
            EXPECT_EQ(profile->rewardPosition, 2);
        }
        // The test never cut the connection, so the match itself has left the server by the time
        // it has ended.
        EXPECT_FALSE(transport->connected);
    }
}

// A wallet that takes every debit it can pay.
class RecordingWallet final : public Store::IWallet {
public:
    // Hard and item currency are always refused, so a fee can be paid only from the soft balance,
    // where it is counted.
    bool HasEnoughHardCurrency(int) const override { return false; }
    bool DebitHardCurrency(int) override { return false; }
    bool HasEnoughSoftCurrency(int amount) const override { return amount <= soft; }
    bool DebitSoftCurrency(int amount) override {
        // A refused debit changes neither balance nor count. An amount equal to the balance is
        // still paid, so the balance can reach zero but not go below.
        if (!HasEnoughSoftCurrency(amount)) return false;
        soft -= amount;
        ++debits;
        return true;
    }
    bool HasEnoughItemCurrency(const Store::IBuyable&) const override { return false; }
    bool DebitItemCurrency(const Store::IBuyable&) override { return false; }

    int soft = 1000;
    int debits = 0;
};

TEST_F(OnlineMatchTest, AJoinTheServerSendsAgainAddsNoSecondCarAndChargesTheFeeOnce) {
    auto wallet = std::make_shared<RecordingWallet>();
    // The wallet goes in before the cars join, because the fee has been taken by the time
    // StartRacing returns.
    online->SetWallet(wallet);
    StartRacing();
    const int fee = config->Tours().begin()->second->Config()->EntryFee();
    EXPECT_EQ(wallet->debits, 1);
    EXPECT_EQ(wallet->soft, 1000 - fee);
    // As after a reconnection: the server hands over every car again.
    Join(kPlayer, person, 0);
    Join(kOther, UniqueId::Parse("00000000-0000-4000-8000-000000000777"), 1);
    Frames(5);
    // The race state and the controller keep separate sets of cars, so both are checked for a
    // duplicate.
    EXPECT_EQ(online->GameController()->CurrentState()->carStates->Count(), 2u);
    EXPECT_EQ(online->GameController()->AllCars()->Count(), 2u);
    EXPECT_EQ(wallet->debits, 1);
}

TEST_F(OnlineMatchTest, ADisconnectShowsTheTimeOutPopUpAndLeavesTheMatchToTheMenu) {
    std::vector<ClientOnlineMatch::TimeoutPopUp> shown;
    online->OnShowTimeoutPopUp([&shown](const ClientOnlineMatch::TimeoutPopUp& popUp) { shown.push_back(popUp); });
    StartRacing();
    transport->sent.clear();
    answered = 0;
    testing::LogCapture quiet;
    // An ability use from the server for a slot the race has not is dropped at the edge.
    UseAbilityMessage bogus;
    bogus.AbilityIndex = 7;
    bogus.owner = kOther;
    transport->Deliver(GameplayMsg::UseAbility, bogus);
    transport->disconnected.Invoke();
    // The pop-up is raised within the disconnection call itself, as no frame runs in between.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Code, "408");
    EXPECT_EQ(shown[0].TitleKey, "error.timeout_title");
    EXPECT_EQ(shown[0].MessageKey, "error.timeout_message");
    EXPECT_TRUE(online->TimedOut());
    // The pop-up does not end the match: a final state or the way back to the menu does.
    EXPECT_TRUE(online->IsRunning());
    online->StopGame();
    EXPECT_FALSE(online->IsRunning());
}

// Keeps the tours the game's analytics hear were unlocked.
class RecordingGameAnalytics final : public NullTorvaneAnalytics {
public:
    // The expectations run inside the callback, so each report is checked as it arrives. Every
    // call adds an entry, which lets a repeated report fail the comparison in the test.
    void TourUnlocked(const UniqueId& matchId, GameMode mode, const std::string& control, std::int32_t raceCount,
                      const UniqueId& tourId) override {
        EXPECT_EQ(mode, GameMode::Versus);
        EXPECT_EQ(control, "Touch");
        EXPECT_GT(raceCount, 0);
        (void)matchId;
        unlocked.push_back(tourId);
    }
    std::vector<UniqueId> unlocked;
};

TEST_F(OnlineMatchTest, TheRacesTrophiesThatOpenATourTellAnalyticsWhichOne) {
    // The first tour's trophies for first and last place of a full field; the street tour opens at 400.
    const auto& first = *config->Tours().begin()->second;
    const UniqueId street = UniqueId::Parse("a907a7eb-f6b0-5352-ac72-fd640ec3e839");
    const int opens = config->Tours().At(street)->Config()->UnlockTrophies();
    const int players = config->GetGameData()->Config()->Modes().At(GameMode::Versus).MaxPlayers();
    const int won = MatchRewardCalculator().CalculateTrophiesWon(1, players, 0, first);
    // The cases need a win that gains trophies and a last place that gains none. If the config
    // stops giving that, the test halts here instead of checking the wrong thing.
    ASSERT_GT(won, 0);
    ASSERT_LE(MatchRewardCalculator().CalculateTrophiesWon(players, players, 0, first), 0);
    struct Case {
        const char* name;
        int maxTrophies;
        int rank;
        bool unlocks;
    };
    // What counts is crossing the threshold. If the tour opens at 400 and a win brought 30,
    // starting at 370 would reach it, 369 would stop at 399, and a start far above has nothing
    // left to cross.
    const Case cases[] = {
        {"a win that reaches the street tour", opens - won, 1, true},
        {"a win one trophy short", opens - won - 1, 1, false},
        {"last place, which wins nothing", opens - 1, players, false},
        {"a win beyond every tour", 100000, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        auto analytics = std::make_shared<RecordingGameAnalytics>();
        // Set again for each case, because SetUp has just made a new match that knows nothing of
        // an earlier recorder.
        online->SetGameAnalytics(analytics);
        profile->maxTrophies = c.maxTrophies;
        StartRacing();
        SendState(RaceState::State::Finished, *Car(kPlayer)->CurrentState(), c.rank);
        for (int i = 0; i < 50 && !online->Ended(); ++i) Frame();
        ASSERT_TRUE(online->Ended());
        EXPECT_EQ(analytics->unlocked, c.unlocks ? std::vector<UniqueId>{street} : std::vector<UniqueId>{});
    }
}

TEST_F(OnlineMatchTest, TheServerGoingAfterTheFinalStateIsNoTimeOut) {
    std::vector<ClientOnlineMatch::TimeoutPopUp> shown;
    online->OnShowTimeoutPopUp([&shown](const ClientOnlineMatch::TimeoutPopUp& popUp) { shown.push_back(popUp); });
    StartRacing();
    testing::LogCapture quiet;
    // A drained server quits as soon as its last race has ended.
    SendState(RaceState::State::Finished, *Car(kPlayer)->CurrentState(), 1);
    // The same disconnection in mid-race raises the pop-up. Here it comes directly after the final
    // state, before any frame, so the match must already count as decided.
    transport->disconnected.Invoke();
    for (int i = 0; i < 50 && !online->Ended(); ++i) Frame();
    ASSERT_TRUE(online->Ended());
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(online->TimedOut());
    ASSERT_TRUE(online->Result());
    EXPECT_TRUE(online->Result()->Rewarded);
    EXPECT_FALSE(online->Result()->Drivers.empty()) << "the podium is shown";
}

}  // namespace
}  // namespace torvane
