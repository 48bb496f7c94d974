/*
 * Checks the rules around a race controller without driving a car: ranking, naming, setup without
 * a track, release, pause timeouts and the health check floor. The ranking and health map tests
 * work on plain objects filled by hand. The controller tests create theirs through
 * GameControllerFactory, which makes entities, and so each runs in the FreshWorld fixture.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "foundation/core/Exceptions.h"
#include "platform/engine/core/Entity.h"
#include "race/GameControllerFactory.h"
#include "race/RaceRanking.h"
#include "race/VersusGameController.h"
#include "race/health/HealthCheckMap.h"
#include "race/layers/ClientLayerAssigner.h"
#include "support/FreshWorld.h"
#include "support/LogCapture.h"

namespace torvane {
namespace {

// Car records in map order, each with its previous rank, progress and finish.
RaceState::CarStates Cars(std::vector<std::tuple<std::int16_t, int, float, bool>> cars) {
    RaceState::CarStates states;
    for (const auto& [id, rank, progress, finished] : cars) {
        auto record = std::make_shared<RaceCarState>();
        record->clientId = id;
        record->rank = rank;
        record->raceProgress = progress;
        record->finished = finished;
        // Added in the order given, which the tie at the start depends on: 9 goes in before 4 and
        // must come out before it.
        states.Add(id, record);
    }
    return states;
}

// Reads the ranking out as ids, leader first.
std::vector<std::int16_t> Order(const RaceRanking& ranking) {
    std::vector<std::int16_t> order;
    for (int i = 0; i < ranking.Count(); ++i) order.push_back(ranking.IdAt(i));
    return order;
}

class ControllerRulesTest : public testing::FreshWorld {};

// One ranking object is rebuilt for each set of cars, so Rebuild must not carry over the order or
// the cars of the set before.
TEST(RaceRankingTest, OrdersByProgressKeepingTiesAndFinishedCars) {
    RaceRanking ranking;
    // A 1, B 2, C 3 with progress 0.50, 0.62, 0.55 gives B, C, A.
    RaceState::CarStates cars = Cars({{1, 1, 0.50f, false}, {2, 2, 0.62f, false}, {3, 3, 0.55f, false}});
    ranking.Rebuild(cars);
    EXPECT_EQ(Order(ranking), (std::vector<std::int16_t>{2, 3, 1}));

    // B finished first; C passes A, nobody passes B.
    cars = Cars({{1, 2, 3.1f, false}, {2, 1, 3.0f, true}, {3, 3, 3.4f, false}});
    // Car 1 has more progress than the finished car 2, 3.1 against 3.0, and still stays behind it.
    // Car 3 passes car 1 with 3.4.
    ranking.Rebuild(cars);
    EXPECT_EQ(Order(ranking), (std::vector<std::int16_t>{2, 3, 1}));
    // This is a place in the ranking and not a client id: place 0 has finished, so place 1 is the
    // first still racing.
    EXPECT_EQ(ranking.GetFirstCarStillRacingIndex(cars), 1);
    // The car right behind a finished car is compared with itself, as is the leader.
    EXPECT_EQ(ranking.GetCarAheadId(cars, 1), 3);
    EXPECT_EQ(ranking.GetCarAheadId(cars, 0), 2);

    // Equal progress keeps the previous ranks; at the start (all ranks 0) the map's order.
    cars = Cars({{5, 2, 1.0f, false}, {6, 1, 1.0f, false}});
    // Car 5 comes first in the map but had rank 2, so the result 6, 5 shows that the earlier rank
    // decides before the map's order.
    ranking.Rebuild(cars);
    EXPECT_EQ(Order(ranking), (std::vector<std::int16_t>{6, 5}));
    cars = Cars({{9, 0, 0.0f, false}, {4, 0, 0.0f, false}});
    ranking.Rebuild(cars);
    EXPECT_EQ(Order(ranking), (std::vector<std::int16_t>{9, 4}));
}

// The last argument picks the OnServer or OnClient prefix; the match id and the mode's name follow
// it.
TEST_F(ControllerRulesTest, FactoryNamesAndRefusesUnknownModes) {
    const UniqueId match = UniqueId::Parse("0f8fad5b-d9cb-469f-a165-70867728950e");
    AGameController* server = GameControllerFactory::Create(GameMode::Versus, match, true);
    EXPECT_EQ(server->entity()->name(), "OnServer-0f8fad5b-d9cb-469f-a165-70867728950e-Versus");
    EXPECT_NE(dynamic_cast<VersusGameController*>(server), nullptr);
    EXPECT_EQ(GameControllerFactory::Create(GameMode::TimeTrial, match, false)->entity()->name(),
              "OnClient-0f8fad5b-d9cb-469f-a165-70867728950e-TimeTrial");
    // A value outside the named modes can reach the factory through a cast, and it must throw
    // instead of giving back a controller.
    EXPECT_THROW(GameControllerFactory::Create(static_cast<GameMode>(7), match, false), ArgumentException);
}

TEST_F(ControllerRulesTest, MissingTrackAbandonsTheRaceWithAClearError) {
    testing::LogCapture log;
    AGameController* controller = GameControllerFactory::Create(GameMode::Versus, UniqueId(), true);
    // The missing track must not escape from Setup as an exception; it shows as the Aborted state
    // and a logged error.
    controller->Setup(nullptr, MatchConfig(), nullptr, true, true, std::make_shared<ClientLayerAssigner>(), {});
    EXPECT_EQ(controller->CurrentState()->CurrentState(), RaceState::State::Aborted);
    EXPECT_FALSE(log.Lines(platform::engine::LogType::Error).empty());
}

// The same Setup call leaves the race Aborted, as the test above shows, so Release has to take it
// from there back to Ready. The lists are gone afterwards, null and not merely empty.
TEST_F(ControllerRulesTest, ReleaseRightAfterSetupLeavesAnEmptyReadyRace) {
    AGameController* controller = GameControllerFactory::Create(GameMode::Versus, UniqueId(), true);
    controller->Setup(nullptr, MatchConfig(), nullptr, true, true, std::make_shared<ClientLayerAssigner>(), {});
    controller->Release();
    EXPECT_EQ(controller->CurrentState()->CurrentState(), RaceState::State::Ready);
    EXPECT_EQ(controller->AllCars(), nullptr);
    EXPECT_EQ(controller->AllDrivers(), nullptr);
    EXPECT_EQ(controller->CurrentState()->carStates, nullptr);
}

TEST_F(ControllerRulesTest, PauseLongerThanTheDisconnectTimeoutRaisesTimeoutOnce) {
    auto* controller = dynamic_cast<ACircuitGameController*>(GameControllerFactory::Create(GameMode::Versus, UniqueId(), false));
    int timeouts = 0;
    controller->OnTimeout().Subscribe([&] { ++timeouts; });
    const auto paused = std::chrono::system_clock::time_point(std::chrono::seconds(1000));
    controller->NoteResume(paused);  // a resume with no pause before it
    controller->NotePause(paused);
    controller->NoteResume(paused + std::chrono::seconds(10));
    EXPECT_EQ(timeouts, 0);
    // No new pause was noted, so this resume is still measured from the first one. A resume within
    // the limit does not forget when the pause began.
    controller->NoteResume(paused + std::chrono::milliseconds(10001));
    EXPECT_EQ(timeouts, 1);
}

}  // namespace
}  // namespace torvane

namespace torvane {
namespace {

// A car's floor is settled when the car is added; later track heights do not move it. With no
// track height known it is -15. A lowest point of -20 lies under that, so the floor goes 15
// further down, to -35. A lowest point of -3 leaves it at -15.
TEST(HealthCheckMapTest, FloorSitsBelowTracksThatReachUnderTheWorldFloor) {
    HealthCheckMap map(std::make_unique<NullHealthReporter>());
    map.AddCar(1);
    map.SetTrackLowestPoint(-20.0f);
    map.AddCar(2);
    map.SetTrackLowestPoint(-3.0f);
    map.AddCar(3);
    // Relies on the floor test being the first of a car's tests; the reference cast throws if
    // another kind stands there.
    auto floor = [&](std::int16_t id) { return dynamic_cast<const HealthCheckWorldFloorPosition&>(*(*map.Checkers(id))[0]).FloorHeight(); };
    EXPECT_FLOAT_EQ(floor(1), -15.0f);
    EXPECT_FLOAT_EQ(floor(2), -35.0f);
    EXPECT_FLOAT_EQ(floor(3), -15.0f);
    // Adding a car again resets its tests rather than adding more.
    map.AddCar(2);
    // Two tests per car; 4 would mean that the second AddCar had added to the old ones.
    EXPECT_EQ(map.Checkers(2)->size(), 2u);
}

}  // namespace
}  // namespace torvane
