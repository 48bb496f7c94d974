#pragma once

#include <array>
#include <cstdint>

#include "config/game/RubberBand.h"
#include "foundation/containers/ClientIdMap.h"
#include "race/RaceState.h"

namespace torvane {

class ICar;

// The race order of one physics step and the catch-up factors that follow from it. The order
// is rebuilt from the car records every step; finished cars keep their final ranks and are
// never passed, unfinished cars are sorted by race progress with ties kept in the previous
// order. Works on fixed storage of MaxCars ids.
class RaceRanking {
public:
    static constexpr int MaxCars = 8;
    using Cars = ClientIdMap<ICar*>;

    // What a ranked step does besides the ranks.
    struct Options {
        // Each car's per-step collision flag moves into its record (the energy rewards read it).
        bool copyCollisionFlags = false;
        // The rubber band, and while racing the slipstream, are computed here; an online client
        // takes them from the server's state instead.
        bool distributeFactors = false;
    };

    // What the factors are computed from.
    struct Course {
        const RubberBand* rubberBand = nullptr;
        float trackLength = 0.0f;  // m
        bool racing = false;       // slipstream only while racing
    };

    // Takes the ids of carStates in key order (at most MaxCars) and sorts them.
    void Rebuild(const RaceState::CarStates& carStates);
    // Every unfinished car with a car gets its rank and, by the options, its collision flag and
    // factors. The ranks are rebuilt first.
    void RankAndDistribute(RaceState::CarStates& carStates, const Cars& cars, const Options& options, const Course& course);
    void Clear();

    // Two stable bubble passes over the first count ids: by the previous rank, then by progress
    // among the cars still racing.
    void OrderIdsByRaceProgress(const RaceState::CarStates& carStates, int count);
    // The first index whose car is still racing; the last index when all have finished.
    int GetFirstCarStillRacingIndex(const RaceState::CarStates& carStates) const;
    // The car the one at index i chases: the one before it, or itself when that one has
    // finished (and for the leader).
    std::int16_t GetCarAheadId(const RaceState::CarStates& carStates, int i) const;
    static void CalculateRubberbandFactor(const RaceCarState& carAhead, RaceCarState& carState, const RubberBand& rubberBand,
                                          float trackLength);
    // The strongest slipstream from any car ahead of index i, finished ones included.
    void CalculateAndSetSlipstreamingFactor(RaceCarState& carState, int i, const Cars& cars) const;

    int Count() const { return _count; }
    std::int16_t IdAt(int i) const { return _ids[static_cast<std::size_t>(i)]; }

private:
    std::array<std::int16_t, MaxCars> _ids{-1, -1, -1, -1, -1, -1, -1, -1};
    int _count = 0;
};

}  // namespace torvane
