#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <sstream>

#include "match/ClientLocalMatch.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/services/PreferenceStore.h"
#include "presentation/play/WindowedRace.h"
#include "race/GhostLap.h"
#include "race/TimeTrialGameController.h"
#include "simulation/car/ICar.h"

namespace torvane {
namespace {

using platform::engine::MainLoop;

// How far a point lies from the lap's path, the lines between its samples.
float DistanceToPath(const GhostLap& lap, Vector3 point) {
    float nearest = std::numeric_limits<float>::max();
    const auto& samples = lap.Samples();
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const Vector3 a = samples[i - 1].position;
        const Vector3 ab = samples[i].position - a;
        const float length = ab.SqrMagnitude();
        const float t = length > 0.0f ? std::clamp(Vector3::Dot(point - a, ab) / length, 0.0f, 1.0f) : 0.0f;
        nearest = std::min(nearest, (a + ab * t - point).Magnitude());
    }
    return nearest;
}

// A two-lap time trial: the first lap is kept in the race's preferences, and the second is
// raced against a ghost that drives where the first lap went.
TEST(TimeTrialGhost, TheLapsAfterTheBestOneAreRacedAgainstItsGhost) {
    platform::engine::World::Reset();
    platform::engine::Input::Reset();
    std::string error;
    const auto options = WindowedRaceOptions::Parse({"--race", "timetrial", "--laps", "2", "--autopilot"}, error);
    ASSERT_TRUE(options) << error;
    std::ostringstream err;
    auto race = WindowedRace::Start(*options, err);
    ASSERT_TRUE(race) << err.str();

    GhostLap first;
    int compared = 0;
    float farthestFromPath = 0.0f;
    float travelled = 0.0f;
    Vector3 last;
    for (int frame = 0; frame < 20000 && !race->Ended(); ++frame) {
        MainLoop::RunFrame(0.02);
        auto* trial = dynamic_cast<TimeTrialGameController*>(race->Match().GameController());
        if (trial == nullptr) continue;
        const platform::engine::Entity* ghost = trial->GhostCar();
        if (ghost == nullptr || !ghost->activeSelf()) {
            EXPECT_TRUE(trial->BestGhostLap().Empty()) << "a kept lap has its ghost";
            continue;
        }
        // After the finish the faster second lap may be the one replayed.
        if (!race->Racing()) continue;
        if (first.Empty()) {
            first = trial->BestGhostLap();
            const GhostLap stored = GhostLap::Parse(platform::engine::PreferenceStore::GetString(trial->GhostKey()));
            EXPECT_EQ(stored.Samples().size(), first.Samples().size()) << "kept in the preferences";
            last = ghost->transform()->position();
            EXPECT_LT((trial->LocalPlayerCar()->transform()->position() - last).Magnitude(), 4.0f) << "both start the lap at the line";
        }
        const Vector3 at = ghost->transform()->position();
        farthestFromPath = std::max(farthestFromPath, DistanceToPath(first, at));
        travelled += (at - last).Magnitude();
        last = at;
        ++compared;
    }
    race.reset();
    platform::engine::World::Reset();
    ASSERT_GT(first.Duration(), 10.0f);
    EXPECT_GT(compared, 500);
    // Between samples the ghost cuts the path's bends a little.
    EXPECT_LT(farthestFromPath, 0.5f);
    EXPECT_GT(travelled, 200.0f) << "the ghost drives the lap";
}

}  // namespace
}  // namespace torvane
