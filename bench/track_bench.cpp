#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "platform/engine/physics/PlacedMesh.h"
#include "platform/engine/services/Resources.h"
#include "simulation/track/RaceLineTracker.h"
#include "simulation/track/TrackBuilder.h"

namespace {

using torvane::RaceLineTracker;
using torvane::TrackBuilder;
using torvane::UniqueId;
using torvane::platform::engine::Resources;
using torvane::platform::engine::Vector3;

// Positions 0.8 m apart (40 m/s at the 0.02 s step) along the centre line, a car's road round
// the lap, pulled 2 m to one side so that it never sits exactly on the line.
std::vector<Vector3> LapAtFullSpeed(const RaceLineTracker::Points& line) {
    std::vector<Vector3> positions;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const Vector3 a = line[i].Point;
        const Vector3 b = line[(i + 1) % line.size()].Point;
        const Vector3 side = Vector3::Cross(line[i].Direction, Vector3::Up()).Normalized() * 2.0f;
        const float length = (b - a).Magnitude();
        for (float d = 0.0f; d < length; d += 0.8f) positions.push_back(a + (b - a) * (d / length) + side);
    }
    return positions;
}

// One car's race-line update of one physics step: both trackers computed at its ground
// position and the centre line's lap check, as the race controller runs it.
void BM_RaceLineComputePerCarStep(benchmark::State& state) {
    Resources::SetDataFolder(std::filesystem::path(TORVANE_SOURCE_DIR) / "data");
    const auto built = TrackBuilder::Load(UniqueId::Parse("d62a1d56-d8b0-50fc-813a-f8c7d400478a"));
    if (!built) {
        state.SkipWithError("track not built");
        return;
    }
    const auto& race = built.track->race;
    const std::vector<Vector3> lap = LapAtFullSpeed(*race.centerPathTrackPoints);
    constexpr std::size_t kCars = 8;
    std::vector<RaceLineTracker> centre;
    std::vector<RaceLineTracker> ideal;
    std::vector<std::size_t> step;
    for (std::size_t car = 0; car < kCars; ++car) {
        step.push_back(car * lap.size() / kCars);
        centre.emplace_back(race.centerPathTrackPoints, lap[step.back()], true);
        ideal.emplace_back(race.idealPathTrackPoints, lap[step.back()], true);
    }
    std::size_t laps = 0;
    for (auto _ : state) {
        for (std::size_t car = 0; car < kCars; ++car) {
            const Vector3 position = lap[step[car]];
            step[car] = (step[car] + 1) % lap.size();
            centre[car].Compute(position);
            ideal[car].Compute(position);
            laps += centre[car].CheckLapped() ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(laps);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kCars));
    state.counters["ns_per_car_step"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kCars), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RaceLineComputePerCarStep);

// A track's collider meshes placed with their trees, as a race's start builds them (Canyon
// Dash, the track of the start-up figures).
void BM_PlaceTrackColliders(benchmark::State& state) {
    Resources::SetDataFolder(std::filesystem::path(TORVANE_SOURCE_DIR) / "data");
    const auto built = TrackBuilder::Load(UniqueId::Parse("529a2202-a86c-9cd4-d9af-c52a0b6f9802"));
    if (!built) {
        state.SkipWithError("track not built");
        return;
    }
    std::size_t triangles = 0;
    for (auto _ : state) {
        for (const auto& collider : built.track->colliders) {
            const auto placed = torvane::platform::engine::PlacedMesh::Build(collider.mesh, Vector3::Zero(), {0, 0, 0, 1});
            triangles += static_cast<std::size_t>(placed->Shape().TriangleCount());
        }
    }
    state.counters["triangles"] = benchmark::Counter(static_cast<double>(triangles), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlaceTrackColliders)->Unit(benchmark::kMillisecond);

// The look-ahead the assists and bots ask for after each Compute.
void BM_RaceLinePointAndCurveAhead(benchmark::State& state) {
    Resources::SetDataFolder(std::filesystem::path(TORVANE_SOURCE_DIR) / "data");
    const auto built = TrackBuilder::Load(UniqueId::Parse("d62a1d56-d8b0-50fc-813a-f8c7d400478a"));
    if (!built) {
        state.SkipWithError("track not built");
        return;
    }
    const auto& race = built.track->race;
    const std::vector<Vector3> lap = LapAtFullSpeed(*race.centerPathTrackPoints);
    RaceLineTracker tracker(race.centerPathTrackPoints, lap.front(), true);
    std::size_t step = 0;
    for (auto _ : state) {
        tracker.Compute(lap[step]);
        step = (step + 1) % lap.size();
        benchmark::DoNotOptimize(tracker.GetPointAhead(20.0f).Point);
        benchmark::DoNotOptimize(tracker.GetCurve().distance);
    }
}
BENCHMARK(BM_RaceLinePointAndCurveAhead);

}  // namespace
