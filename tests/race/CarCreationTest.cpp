#include <gtest/gtest.h>

#include "config/json/JsonMapping.h"
#include "platform/engine/core/GameObject.h"
#include "race/ACircuitGameController.h"
#include "support/LogCapture.h"
#include "support/RaceMatchRig.h"

namespace torvane {
namespace {

using testing::RaceMatchTest;

// A car whose creation throws: two factor sets for one surface.
std::shared_ptr<const PlayerDeck> DeckWhoseCarCannotBeBuilt(const ConfigDatabase& config) {
    auto car = std::make_shared<CarData>();
    car->ReceiveData(config.Cars().begin()->second->Config());
    ReadJsonText(R"({"surfaceMultipliers": [{"surfaceId": "6ba7b810-9dad-11d1-80b4-00c04fd430c8"},
                                            {"surfaceId": "6ba7b810-9dad-11d1-80b4-00c04fd430c8"}]})",
                 *car);
    return PlayerDeck::FirstParts(config, car);
}

int CarObjectsUnder(const platform::engine::Transform& root) {
    int count = 0;
    for (int i = 0; i < root.childCount(); ++i) {
        if (root.GetChild(i)->gameObject()->name() == "Car") ++count;
    }
    return count;
}

struct FailingCar {
    const char* name;
    bool playerCarFails;
    std::int16_t failingId;
    const char* logged;
};

void PrintTo(const FailingCar& c, std::ostream* os) { *os << c.name; }

class CarCreationTest : public RaceMatchTest, public ::testing::WithParamInterface<FailingCar> {};

TEST_P(CarCreationTest, CarThatCannotBeCreatedLeavesTheRaceAndTheOthersFinish) {
    const FailingCar& c = GetParam();
    testing::LogCapture log;
    auto bots = Bots({1, 2});
    if (c.playerCarFails) {
        profile->deck = DeckWhoseCarCannotBeBuilt(*config);
    } else {
        bots.at(2).Deck = DeckWhoseCarCannotBeBuilt(*config);
    }
    const MatchConfig matchConfig(GameMode::Versus, 1, nullptr, UniqueId::Parse("11111111-0000-4000-8000-000000000001"), UniqueId());
    ClientLocalMatch& race = Start(Track(HarbourLoop), matchConfig, bots);
    auto& controller = *dynamic_cast<ACircuitGameController*>(race.GameController());
    RunFor(3.1);

    EXPECT_TRUE(log.Contains(c.logged));
    EXPECT_EQ(controller.CurrentState()->carStates->Find(c.failingId), nullptr);
    EXPECT_EQ(controller.AllDrivers()->Find(c.failingId), nullptr);
    EXPECT_EQ(controller.AllCars()->Count(), 2u);
    EXPECT_EQ(CarObjectsUnder(*controller.transform()), 2);
    EXPECT_EQ(controller.CurrentState()->CurrentState(), RaceState::State::Countdown);

    // A lap of the harbour takes a bot well under two minutes.
    RunUntil([&] { return race.Ended(); }, 150.0);
    ASSERT_TRUE(race.Ended());
    EXPECT_TRUE(race.Result()->Finished);
    EXPECT_EQ(race.Result()->Standings.size(), 2u);
}

// The player takes client id 11, the bots 12 and 13 in slot order.
INSTANTIATE_TEST_SUITE_P(RaceMatch, CarCreationTest,
                         ::testing::Values(FailingCar{"PlayerCar", true, 11, "Car 11 (Player) could not be created"},
                                           FailingCar{"BotCar", false, 13, "Car 13 (Bot 2) could not be created"}),
                         [](const ::testing::TestParamInfo<FailingCar>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torvane
