/*
 * Makes the creation of one car fail at the start of a race and checks that the race carries on
 * without it. A HUD that throws for one name goes through a screens object into Start. The test
 * then looks for traces of that car in the race state, the driver and car lists and the scene
 * tree, and lets the other two race to the end.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/engine/core/Entity.h"
#include "race/ACircuitGameController.h"
#include "race/IRaceScreens.h"
#include "race/hud/NullHudVersusController.h"
#include "support/LogCapture.h"
#include "support/RaceMatchRig.h"

namespace torvane {
namespace {

using testing::RaceMatchTest;

// A car whose creation throws part-way: the HUD refuses to take it in, after the car object
// and its driver exist.
class HudRefusingOneCar final : public NullHudVersusController {
public:
    explicit HudRefusingOneCar(std::string refused) : _refused(std::move(refused)) {}
    void PlayerJoined(std::int16_t, std::string_view name, int, const UniqueId&, platform::engine::Transform*, bool) override {
        if (name == _refused) throw std::runtime_error("the HUD has no row for it");
    }

private:
    std::string _refused;
};

class ScreensRefusingOneCar final : public IRaceScreens {
public:
    explicit ScreensRefusingOneCar(std::string refused) : _hud(std::make_shared<HudRefusingOneCar>(std::move(refused))) {}
    // Hands out the same HUD whatever the state, so the refusal holds however often the HUD is
    // asked for.
    HudControllers GetHud(GameState) override { return {nullptr, _hud, nullptr, nullptr}; }

private:
    std::shared_ptr<HudRefusingOneCar> _hud;
};

// Counts the direct children named "Car". This finds an object left in the scene even when no list
// refers to it any more.
int CarObjectsUnder(const platform::engine::Transform& root) {
    int count = 0;
    for (int i = 0; i < root.childCount(); ++i) {
        if (root.GetChild(i)->entity()->name() == "Car") ++count;
    }
    return count;
}

struct FailingCar {
    const char* name;
    bool playerCarFails;
    // Client id of the refused car, which must be absent from the state and the driver list.
    std::int16_t failingId;
    const char* logged;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's bytes.
void PrintTo(const FailingCar& c, std::ostream* os) { *os << c.name; }

class CarCreationTest : public RaceMatchTest, public ::testing::WithParamInterface<FailingCar> {};

TEST_P(CarCreationTest, CarThatCannotBeCreatedLeavesTheRaceAndTheOthersFinish) {
    const FailingCar& c = GetParam();
    // Has to exist before Start, so that the message logged during car creation is caught.
    testing::LogCapture log;
    auto bots = Bots({1, 2});
    auto screens = std::make_shared<ScreensRefusingOneCar>(c.playerCarFails ? "Player" : "Bot 2");
    const MatchConfig matchConfig(GameMode::Versus, 1, nullptr, UniqueId::Parse("11111111-0000-4000-8000-000000000001"), UniqueId());
    ClientLocalMatch& race = Start(Track(HarbourLoop), matchConfig, bots, 0, screens);
    auto& controller = *dynamic_cast<ACircuitGameController*>(race.GameController());
    RunFor(3.1);

    EXPECT_TRUE(log.Contains(c.logged));
    EXPECT_EQ(controller.CurrentState()->carStates->Find(c.failingId), nullptr);
    EXPECT_EQ(controller.AllDrivers()->Find(c.failingId), nullptr);
    // Three cars enter, the player and two bots, and one is refused.
    EXPECT_EQ(controller.AllCars()->Count(), 2u);
    EXPECT_EQ(CarObjectsUnder(*controller.transform()), 2);
    // The failure must not hold up or abort the start: after 3.1 s the race is in its normal
    // countdown.
    EXPECT_EQ(controller.CurrentState()->CurrentState(), RaceState::State::Countdown);

    // A lap of the harbour takes a bot well under two minutes.
    RunUntil([&] { return race.Ended(); }, 150.0);
    // Stops here if the time limit was reached first, since the result is dereferenced next.
    ASSERT_TRUE(race.Ended());
    EXPECT_TRUE(race.Result()->Finished);
    // The refused car gets no place in the standings, not even as a car that did not finish.
    EXPECT_EQ(race.Result()->Standings.size(), 2u);
}

// The player takes client id 11, the bots 12 and 13 in slot order.
INSTANTIATE_TEST_SUITE_P(RaceMatch, CarCreationTest,
                         ::testing::Values(FailingCar{"PlayerCar", true, 11, "Car 11 (Player) could not be created"},
                                           FailingCar{"BotCar", false, 13, "Car 13 (Bot 2) could not be created"}),
                         [](const ::testing::TestParamInfo<FailingCar>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torvane
