/*
 * Keeps a trail of ageing blocks behind a car and finds the one whose slipstream reaches a given
 * position. Each update first ages the live blocks and returns expired entries to the free stack,
 * then may lay a new block from that stack. A lifetime above zero is what marks an entry as live.
 * The box around live positions lets a lookup reject distant cars before it scans the pool.
 */
#include "simulation/physics/SlipStreaming.h"

#include <cmath>

#include "foundation/core/Logger.h"

namespace torvane {

SlipStreaming::SlipStreaming(bool enabled, float minWidth, float maxWidth, float lifeTime, float minSpeed)
    : _maxWitdh(maxWidth), _minWitdh(minWidth), _slipStreamingBlockLifetime(lifeTime), _minSpeedToCreateBlock(minSpeed), _enabled(enabled) {
    const float quotient = lifeTime / _slipStreamingBlockInterval;
    // A life time of 0.25 s gives 2.5, rounded up to 3, so the pool gets 4 entries. Zero, negative
    // and non-finite quotients leave one.
    const int n = std::isfinite(quotient) && quotient > 0.0f ? MathHelpers::CeilToInt(quotient) : 0;
    SlipStreamingBlocks.assign(static_cast<size_t>(n) + 1, SlipStreamingBlock{});
    EmptyIndexes.reserve(static_cast<size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) EmptyIndexes.push_back(i);
}

void SlipStreaming::UpdateSlipstreaming(float deltaTime, Vector3 position, Vector3 right, float speed) {
    if (!_enabled) return;
    bool expired = false;
    for (size_t j = 0; j < SlipStreamingBlocks.size(); ++j) {
        SlipStreamingBlock& block = SlipStreamingBlocks[j];
        // Skipping dead entries keeps an index from being pushed on the free stack a second time.
        if (!(block.Lifetime > 0.0f)) continue;
        block.Lifetime -= deltaTime;
        if (block.Lifetime <= 0.0f) {
            EmptyIndexes.push_back(static_cast<int>(j));
            expired = true;
        }
    }
    // The box may hold more than the live blocks, never less: it shrinks only when one ends.
    if (expired) FitLiveBox();
    _slipStreamingBlockTimer += deltaTime;
    // The timer also runs while the car is slow, so a block can follow as soon as it is fast
    // enough. With steps of 0.03 s a block is laid on every fourth, at 0.12 s.
    if (_slipStreamingBlockInterval < _slipStreamingBlockTimer && speed > _minSpeedToCreateBlock) {
        AddBlock({position, right, _slipStreamingBlockLifetime});
        _slipStreamingBlockTimer = 0.0f;
    }
}

void SlipStreaming::AddBlock(const SlipStreamingBlock& block) {
    if (EmptyIndexes.empty()) {
        Logger::LogError("Error adding slip stream block. StackEmpty");
        return;
    }
    const int index = EmptyIndexes.back();
    EmptyIndexes.pop_back();
    SlipStreamingBlocks[static_cast<size_t>(index)] = block;
    _liveMin = Vector3::Min(_liveMin, block.Position);
    _liveMax = Vector3::Max(_liveMax, block.Position);
}

void SlipStreaming::FitLiveBox() {
    // The inverted infinite box lets the first live block set both corners. If none is live,
    // OutOfReach is true for any finite position.
    _liveMin = Vector3(MathHelpers::Infinity, MathHelpers::Infinity, MathHelpers::Infinity);
    _liveMax = -_liveMin;
    for (const SlipStreamingBlock& block : SlipStreamingBlocks) {
        if (!(block.Lifetime > 0.0f)) continue;
        _liveMin = Vector3::Min(_liveMin, block.Position);
        _liveMax = Vector3::Max(_liveMax, block.Position);
    }
}

bool SlipStreaming::OutOfReach(Vector3 position) const {
    // A block qualifies only within the maximum width; the margin keeps rounding on the safe side.
    const float reach = MathHelpers::Abs(_maxWitdh) * 1.01f + 0.01f;
    // A gap above reach on a single axis already puts the true distance above it, so no root is
    // needed.
    return position.x - _liveMax.x > reach || _liveMin.x - position.x > reach || position.y - _liveMax.y > reach ||
           _liveMin.y - position.y > reach || position.z - _liveMax.z > reach || _liveMin.z - position.z > reach;
}

float SlipStreaming::GetBlockWidth(const SlipStreamingBlock& block) const {
    if (!_enabled) return 0.0f;
    // Age counts in seconds, not as a share of the life time: with widths 1 and 3, a block 0.75 s
    // old is 2.5 wide.
    return _minWitdh + (_slipStreamingBlockLifetime - block.Lifetime) * (_maxWitdh - _minWitdh);
}

SlipStreamingBlock SlipStreaming::GetClosestBlock(Vector3 position) const {
    SlipStreamingBlock best;
    if (!_enabled || OutOfReach(position)) return best;
    float bestDistance = MathHelpers::Infinity;
    // Past this square a block is surely beyond the widest trail, without taking its root.
    const float beyondReach = _maxWitdh * 1.001f * (_maxWitdh * 1.001f);
    for (const SlipStreamingBlock& block : SlipStreamingBlocks) {
        if (!(block.Lifetime > 0.0f)) continue;
        // Right turned a quarter back to the left about world up, which recovers the travel
        // direction: right (1, 0, 0) gives forward (0, 0, 1).
        const Vector3 forward(-block.Right.z, block.Right.y, block.Right.x);
        const Vector3 d = block.Position - position;
        // A positive dot product means the block lies ahead of the position, so the asking car is
        // behind it.
        if (!(Vector3::Dot(forward, d) > 0.0f) || d.SqrMagnitude() > beyondReach) continue;
        const float distance = d.Magnitude();
        // The sideways offset is multiplied by the distance, so the tolerated offset shrinks
        // farther back. At width 2, a block 3 ahead and 0.5 aside gives about 1.5 and passes; 1
        // aside gives about 3.2 and fails.
        if (distance < bestDistance && Vector3::Dot(forward, d) > 0.0f &&
            distance * MathHelpers::Abs(Vector3::Dot(block.Right, d)) <= GetBlockWidth(block) && distance <= _maxWitdh) {
            best = block;
            bestDistance = distance;
        }
    }
    return best;
}

float SlipStreaming::GetFactor(const SlipStreamingBlock& block) const {
    if (!_enabled) return 0.0f;
    // With a life time above zero, the empty block from GetClosestBlock yields 0, meaning no
    // slipstream.
    return block.Lifetime / _slipStreamingBlockLifetime;
}

}  // namespace torvane
