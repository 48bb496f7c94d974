#pragma once

#include <vector>

#include "simulation/EngineTypes.h"

namespace torvane {

// One block of a car's trail. The empty block has every field zero.
struct SlipStreamingBlock {
    Vector3 Position;    // world
    Vector3 Right;       // unit: the travel direction of the car that left it, turned right about world up
    float Lifetime = 0;  // seconds of life left
};

// A fast car's trail of short-lived blocks; a car close behind one of them gets a slipstream
// factor between 0 and 1. A fixed pool with a stack of free entries: nothing is allocated
// after construction.
class SlipStreaming {
public:
    // The mode's slipstream configuration. A negative or non-finite life time is not a valid
    // configuration; it is taken as 0 (a pool of one entry) instead of failing.
    SlipStreaming(bool enabled, float minWidth, float maxWidth, float lifeTime, float minSpeed);

    // Ages the blocks and lays a new one at most every 0.1 s while faster than the minimum speed.
    void UpdateSlipstreaming(float deltaTime, Vector3 position, Vector3 right, float speed);
    // Grows by (max - min) width per second of age.
    float GetBlockWidth(const SlipStreamingBlock& block) const;
    // The block that gives slipstream to a car at position, or the empty block.
    SlipStreamingBlock GetClosestBlock(Vector3 position) const;
    // 1 for a new block, falling linearly to 0 at the end of its life.
    float GetFactor(const SlipStreamingBlock& block) const;

    std::vector<SlipStreamingBlock> SlipStreamingBlocks;
    std::vector<int> EmptyIndexes;  // a stack: the back is handed out first

private:
    void AddBlock(const SlipStreamingBlock& block);
    void FitLiveBox();
    // Whether position lies farther than the widest trail from every live block's box.
    bool OutOfReach(Vector3 position) const;

    float _maxWitdh;
    float _minWitdh;
    float _slipStreamingBlockInterval = 0.1f;
    float _slipStreamingBlockLifetime;
    float _slipStreamingBlockTimer = 0.0f;
    float _minSpeedToCreateBlock;
    bool _enabled;
    // The box around the live blocks' positions: every car behind every trail is asked about
    // each step, and most are nowhere near it. Empty while min > max.
    Vector3 _liveMin{MathHelpers::Infinity, MathHelpers::Infinity, MathHelpers::Infinity};
    Vector3 _liveMax{-MathHelpers::Infinity, -MathHelpers::Infinity, -MathHelpers::Infinity};
};

}  // namespace torvane
