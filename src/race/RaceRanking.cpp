/*
 * Sorts the cars of a physics step and hands the unfinished ones their ranks and catch-up factors.
 * RankAndDistribute drives it: the id list is refilled and sorted, the finished cars at the front
 * are passed over, and each remaining car takes its rank from its index. The sort reads the ranks
 * written by earlier steps, so the car records, not this class, carry the order from step to step.
 */
#include "race/RaceRanking.h"

#include <algorithm>
#include <utility>

#include "simulation/car/ICar.h"

namespace torvane {

namespace {

ICar* CarOf(const RaceRanking::Cars& cars, std::int16_t id) {
    const auto* car = cars.Find(id);
    return car ? *car : nullptr;
}

}  // namespace

void RaceRanking::Clear() {
    _ids.fill(-1);
    _count = 0;
}

// Cars beyond MaxCars in key order are left out and so get no rank or factors.
void RaceRanking::Rebuild(const RaceState::CarStates& carStates) {
    _count = 0;
    for (const auto& [id, record] : carStates) {
        if (_count == MaxCars) break;
        _ids[static_cast<std::size_t>(_count++)] = id;
    }
    OrderIdsByRaceProgress(carStates, _count);
}

// The ids arrive in key order, so the first sort restores the previous ranking and the second
// moves cars by progress from there. With progress 1.2, 1.5, 1.3 in rank order, one pass gives
// 1.5, 1.3, 1.2. Equal values are not swapped, which keeps ties in their old order.
void RaceRanking::OrderIdsByRaceProgress(const RaceState::CarStates& carStates, int count) {
    if (count < 2) return;
    // The states looked up once and sorted beside their ids, not looked up at every comparison.
    std::array<const RaceCarState*, MaxCars> states{};
    for (int i = 0; i < count; ++i) states[static_cast<std::size_t>(i)] = carStates.At(_ids[static_cast<std::size_t>(i)]).get();
    auto at = [&](int i) -> const RaceCarState& { return *states[static_cast<std::size_t>(i)]; };
    auto swapWithNext = [&](int i) {
        std::swap(_ids[static_cast<std::size_t>(i)], _ids[static_cast<std::size_t>(i + 1)]);
        std::swap(states[static_cast<std::size_t>(i)], states[static_cast<std::size_t>(i + 1)]);
    };
    for (int pass = 0; pass < count - 1; ++pass) {
        for (int i = 0; i < count - 1 - pass; ++i) {
            if (at(i).rank > at(i + 1).rank) swapWithNext(i);
        }
    }
    for (int pass = 0; pass < count - 1; ++pass) {
        for (int i = 0; i < count - 1; ++i) {
            const RaceCarState& left = at(i);
            const RaceCarState& right = at(i + 1);
            // A finished car is a wall: no pair containing one is swapped, so a car behind it
            // cannot move in front.
            if (left.finished || right.finished) continue;
            if (left.raceProgress < right.raceProgress) swapWithNext(i);
        }
    }
}

// With no cars this gives -1, which is why RankAndDistribute raises the result to 0.
int RaceRanking::GetFirstCarStillRacingIndex(const RaceState::CarStates& carStates) const {
    for (int i = 0; i < _count; ++i) {
        if (!carStates.At(IdAt(i))->finished) return i;
    }
    return _count - 1;
}

// When the car's own id comes back, the gap to the car ahead is 0.
std::int16_t RaceRanking::GetCarAheadId(const RaceState::CarStates& carStates, int i) const {
    const std::int16_t ahead = IdAt(std::max(i - 1, 0));
    if (carStates.At(ahead)->finished) return IdAt(i);
    return ahead;
}

void RaceRanking::CalculateRubberbandFactor(const RaceCarState& carAhead, RaceCarState& carState, const RubberBand& rubberBand,
                                            float trackLength) {
    // Progress is counted in track lengths: 1.50 against 1.45 on a 1000 m track is a gap of 50 m.
    const float gap = (carAhead.raceProgress - carState.raceProgress) * trackLength;
    carState.state->RubberBandFactor = carState.isBot ? rubberBand.GetAIRubberBand(gap) : rubberBand.GetPlayerRubberBand(gap);
}

void RaceRanking::CalculateAndSetSlipstreamingFactor(RaceCarState& carState, int i, const Cars& cars) const {
    ICar* car = CarOf(cars, carState.clientId);
    if (car == nullptr) return;
    carState.state->SlipStreamingFactor = 0.0f;
    float factor = 0.0f;
    // The strongest factor wins and nothing is summed: 0.2 and 0.5 give 0.5.
    for (int j = 0; j < i; ++j) {
        ICar* ahead = CarOf(cars, IdAt(j));
        if (ahead == nullptr || ahead->SlipStreaming() == nullptr) continue;
        factor = std::max(factor, car->CalculateSlipStreamingFactor(*ahead->SlipStreaming()));
    }
    car->SetSlipStreamingFactor(factor);
}

void RaceRanking::RankAndDistribute(RaceState::CarStates& carStates, const Cars& cars, const Options& options, const Course& course) {
    Rebuild(carStates);
    const int first = GetFirstCarStillRacingIndex(carStates);
    for (int i = std::max(first, 0); i < _count; ++i) {
        RaceCarState& record = *carStates.At(IdAt(i));
        if (record.finished) continue;
        ICar* car = CarOf(cars, record.clientId);
        if (car == nullptr) continue;
        // Ranks start at 1. A car skipped above keeps its old rank, and its index is not given to
        // the next one.
        record.rank = i + 1;
        if (options.copyCollisionFlags) {
            record.collided = car->CollisionFlagCache();
            // Cleared once copied, so the next step sees only collisions that happened after this
            // one.
            car->SetCollisionFlagCache(false);
        }
        if (options.distributeFactors) {
            // course.rubberBand must be set whenever distributeFactors is.
            CalculateRubberbandFactor(*carStates.At(GetCarAheadId(carStates, i)), record, *course.rubberBand, course.trackLength);
            if (course.racing) CalculateAndSetSlipstreamingFactor(record, i, cars);
        }
    }
}

}  // namespace torvane
