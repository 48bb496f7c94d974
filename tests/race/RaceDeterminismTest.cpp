#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "race/ACircuitGameController.h"
#include "simulation/car/ICar.h"
#include "simulation/physics/RigidBody.h"
#include "support/RaceMatchRig.h"

namespace torvane {
namespace {

class RaceDeterminismTest : public testing::RaceMatchTest {
protected:
    std::uint64_t RunFixedRace();
};

// The fingerprint of the race below. It moves whenever the content or the physics changes the
// race, which is fine when meant: run the test with TORVANE_UPDATE_GOLDEN=1 to write the new
// value here, or paste the line the failing test prints.
constexpr std::uint64_t GoldenRaceHash = 0x0ff933f4ede39b24;

// FNV-1a over integers; floats go in quantised to thousandths (millimetres, milliseconds), so
// that a last-bit difference between optimisation levels does not show. The orientation stays
// out: its angles wrap at 360 degrees, where a last bit can flip the whole value.
class RaceHash {
public:
    void Add(std::int64_t value) {
        for (int byte = 0; byte < 8; ++byte) {
            _hash ^= static_cast<std::uint64_t>(value >> (8 * byte)) & 0xffu;
            _hash *= 0x100000001b3u;
        }
    }
    void AddQuantised(float value) { Add(std::llround(static_cast<double>(value) * 1000.0)); }
    void AddQuantised(Vector3 value) {
        AddQuantised(value.x);
        AddQuantised(value.y);
        AddQuantised(value.z);
    }
    std::uint64_t Value() const { return _hash; }

private:
    std::uint64_t _hash = 0xcbf29ce484222325u;
};

std::string Hex(std::uint64_t value) {
    std::ostringstream text;
    text << "0x" << std::hex << std::setw(16) << std::setfill('0') << value;
    return text.str();
}

// Rewrites the constant above in this source file.
bool WriteGolden(std::uint64_t value) {
    const std::string path = std::string(TORVANE_SOURCE_DIR) + "/tests/race/RaceDeterminismTest.cpp";
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::regex constant(R"(GoldenRaceHash = 0x[0-9a-f]+;)");
    const std::string updated =
        std::regex_replace(text.str(), constant, "GoldenRaceHash = " + Hex(value) + ";", std::regex_constants::format_first_only);
    if (updated == text.str()) return false;
    std::ofstream out(path, std::ios::trunc);
    out << updated;
    return static_cast<bool>(out);
}

struct CarSnapshot {
    std::int16_t id = 0;
    Vector3 position;
    Vector3 velocity;
    Vector3 angularVelocity;
};

// One lap of Harbour Loop, the player and seven bots, from the track preview to the podium:
// the standings with their lap times and every car's state on the last frame of the race.
std::uint64_t RaceDeterminismTest::RunFixedRace() {
    const auto abilities = config->GetGameData()->Config()->Modes().At(GameMode::Versus).GetAbilityConfig();
    const MatchConfig matchConfig(GameMode::Versus, 1, abilities, UniqueId::Parse("11111111-0000-4000-8000-000000000002"), UniqueId());
    ClientLocalMatch& race = Start(Track(HarbourLoop), matchConfig, Bots({1, 2, 3, 4, 5, 6, 7}));

    std::vector<CarSnapshot> lastFrame;
    for (double t = 0.0; t < 300.0 && !race.Ended(); t += 0.02) {
        platform::engine::MainLoop::RunFrame(0.02);
        const auto* controller = dynamic_cast<const ACircuitGameController*>(race.GameController());
        if (!controller || !controller->AllCars() || controller->AllCars()->Count() == 0) continue;
        lastFrame.clear();
        for (const auto& [id, car] : *controller->AllCars())
            lastFrame.push_back({id, car->Rb().position, car->Rb().velocity, car->Rb().angularVelocity});
    }
    EXPECT_TRUE(race.Ended());
    EXPECT_EQ(lastFrame.size(), 8u);
    if (!race.Ended() || lastFrame.size() != 8u) return 0;

    RaceHash hash;
    for (const LocalMatchStanding& standing : race.Result()->Standings) {
        hash.Add(standing.ClientId);
        hash.Add(standing.Rank);
        hash.Add(standing.Finished);
        for (float lap : standing.LapTimes) hash.AddQuantised(lap);
    }
    for (const CarSnapshot& car : lastFrame) {
        hash.Add(car.id);
        hash.AddQuantised(car.position);
        hash.AddQuantised(car.velocity);
        hash.AddQuantised(car.angularVelocity);
    }
    return hash.Value();
}

TEST_F(RaceDeterminismTest, AFixedRaceEndsAsItsGoldenHashSays) {
    const std::uint64_t value = RunFixedRace();
    if (HasFailure()) return;
    if (value == GoldenRaceHash) return;
    const char* update = std::getenv("TORVANE_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        ASSERT_TRUE(WriteGolden(value)) << "could not rewrite the golden hash in the test source";
        std::cout << "The golden race hash is now " << Hex(value) << " in tests/race/RaceDeterminismTest.cpp.\n";
        return;
    }
    ADD_FAILURE() << "The fixed race no longer ends as it did. If that is meant, rerun with TORVANE_UPDATE_GOLDEN=1 or put this line in "
                     "tests/race/RaceDeterminismTest.cpp:\n"
                  << "constexpr std::uint64_t GoldenRaceHash = " << Hex(value) << ";";
}

// The server's steps ask for their state ahead of reading it; the hints must leave the race
// exactly as it was.
TEST_F(RaceDeterminismTest, StepPrefetchLeavesTheRaceAsItWas) {
    struct Restore {
        ~Restore() { platform::engine::MainLoop::SetStepPrefetch(false); }
    } restore;
    platform::engine::MainLoop::SetStepPrefetch(true);
    EXPECT_EQ(Hex(RunFixedRace()), Hex(GoldenRaceHash));
}

}  // namespace
}  // namespace torvane
