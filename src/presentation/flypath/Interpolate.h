#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "platform/engine/core/Transform.h"
#include "platform/engine/math/Vector3.h"

namespace torvane {

// Uniform Catmull-Rom splines (tension 0.5) through control points. The sequence starts at the
// first point and yields `slices + 1` values per segment, the last of each being exactly the
// segment's end point; the end segments repeat their end point as the outer control point.
class Interpolate {
public:
    // A lazy sequence over points it does not own; with `loop` it never ends.
    class CatmullRomSequence {
    public:
        CatmullRomSequence(std::vector<platform::engine::Vector3> points, int slices, bool loop);
        // The next value, or false once the sequence is over.
        bool Next(platform::engine::Vector3& value);
        // Every remaining value; only for sequences that end.
        std::vector<platform::engine::Vector3> ToVector();

    private:
        std::vector<platform::engine::Vector3> _points;
        int _slices;
        bool _loop;
        bool _started = false;
        std::size_t _segment = 0;
        int _slice = 1;
    };

    static CatmullRomSequence NewCatmullRom(std::span<const platform::engine::Transform* const> nodes, int slices, bool loop);
    static CatmullRomSequence NewCatmullRom(std::span<const platform::engine::Vector3> points, int slices, bool loop);

    static platform::engine::Vector3 CatmullRom(platform::engine::Vector3 previous, platform::engine::Vector3 start,
                                                platform::engine::Vector3 end, platform::engine::Vector3 next, float t);
};

}  // namespace torvane
