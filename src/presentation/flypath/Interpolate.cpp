/*
 * Produces spline values one at a time, keeping the segment and slice reached between calls.
 * NewCatmullRom copies its input into the sequence, which therefore does not depend on the
 * caller's points afterwards.
 */
#include "presentation/flypath/Interpolate.h"

namespace torvane {

using platform::engine::Vector3;

Interpolate::CatmullRomSequence::CatmullRomSequence(std::vector<Vector3> points, int slices, bool loop)
    : _points(std::move(points)), _slices(slices < 0 ? 0 : slices), _loop(loop) {}

bool Interpolate::CatmullRomSequence::Next(Vector3& value) {
    const std::size_t count = _points.size();
    if (count < 2) return false;
    if (!_started) {
        _started = true;
        value = _points[0];
        return true;
    }
    const std::size_t segments = _loop ? count : count - 1;
    if (!_loop && _segment >= segments) return false;
    const std::size_t i = _segment % count;
    // An open path has no neighbour beyond its ends, so the end point is used twice: with three
    // points, segment 1 uses 0, 1, 2, 2. A loop wraps around instead.
    const std::size_t previous = i == 0 ? (_loop ? count - 1 : 0) : i - 1;
    const std::size_t end = (i + 1) % count;
    const std::size_t next = _loop ? (i + 2) % count : (i + 2 < count ? i + 2 : i + 1);
    // Slices run from 1, as 0 would repeat the previous end point. With 3 slices t is 0.25, 0.5,
    // 0.75 and 1.
    const float t = static_cast<float>(_slice) / static_cast<float>(_slices + 1);
    value = CatmullRom(_points[previous], _points[i], _points[end], _points[next], t);
    if (++_slice > _slices + 1) {
        _slice = 1;
        ++_segment;
        if (_loop) _segment %= count;
    }
    return true;
}

// A looping sequence would never finish, so it gives an empty vector.
std::vector<Vector3> Interpolate::CatmullRomSequence::ToVector() {
    std::vector<Vector3> values;
    Vector3 value;
    while (!_loop && Next(value)) values.push_back(value);
    return values;
}

Interpolate::CatmullRomSequence Interpolate::NewCatmullRom(std::span<const platform::engine::Transform* const> nodes, int slices,
                                                           bool loop) {
    std::vector<Vector3> points;
    points.reserve(nodes.size());
    // A null node counts as the origin, which keeps the number of points equal to the number of
    // nodes.
    for (const auto* node : nodes) points.push_back(node != nullptr ? node->position() : Vector3::Zero());
    return CatmullRomSequence(std::move(points), slices, loop);
}

Interpolate::CatmullRomSequence Interpolate::NewCatmullRom(std::span<const Vector3> points, int slices, bool loop) {
    return CatmullRomSequence(std::vector<Vector3>(points.begin(), points.end()), slices, loop);
}

// The weights add up to 1: at t = 0.5 they are -0.0625, 0.5625, 0.5625 and -0.0625, and at t = 1
// only end remains.
Vector3 Interpolate::CatmullRom(Vector3 previous, Vector3 start, Vector3 end, Vector3 next, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    return previous * (-0.5f * t3 + t2 - 0.5f * t) + start * (1.5f * t3 - 2.5f * t2 + 1.0f) + end * (-1.5f * t3 + 2.0f * t2 + 0.5f * t) +
           next * (0.5f * t3 - 0.5f * t2);
}

}  // namespace torvane
