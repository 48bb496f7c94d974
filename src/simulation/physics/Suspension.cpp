/*
 * Turns a ray from each wheel into a spring and damper force, a grounded flag and a surface kind.
 * Setup must come first, as the ground mask is 0 until then. In a step, KeepGroundUnder gathers
 * the track for all wheels, then GetSuspensionForce runs once per wheel, because it remembers the
 * compression for the next step's damping.
 */
#include "simulation/physics/Suspension.h"

#include "simulation/physics/RaycastHits.h"

namespace torvane {

using platform::engine::QueryTriggerInteraction;

Suspension::Suspension(platform::engine::PhysicsScene& scene, Vector3 localPosition)
    : _scene(scene), _localPosition(localPosition), _position(localPosition) {}

void Suspension::Setup(const ILayerAssigner& layerAssigner) { _groundMask = LayerMask(layerAssigner.GetTrackLayer()); }

void Suspension::KeepGroundUnder(std::span<Suspension* const> wheels, Vector3 up) {
    if (wheels.empty() || wheels.front()->_ground == nullptr) return;
    // The first wheel's scene, mask and shared ground stand for all of them.
    const Suspension& first = *wheels.front();
    Vector3 min = first._position;
    Vector3 max = first._position;
    for (const Suspension* wheel : wheels) {
        const Vector3 end = wheel->_position - up * wheel->springMaxLength;
        min = Vector3::Min(min, Vector3::Min(wheel->_position, end));
        max = Vector3::Max(max, Vector3::Max(wheel->_position, end));
    }
    first._scene.KeepRayCandidates(min, max, first._groundMask, *first._ground);
}

Vector3 Suspension::GetSuspensionForce(Vector3 up) {
    // A miss keeps the full length, so compression is 0 and the wheel is not grounded.
    springLength = springMaxLength;
    const int count =
        _ground != nullptr
            ? _scene.Raycast(_position, -up, _results, springMaxLength, _groundMask, QueryTriggerInteraction::Ignore, *_ground)
            : _scene.Raycast(_position, -up, _results, springMaxLength, _groundMask, QueryTriggerInteraction::Ignore);
    Vector3 normal;
    if (count > 0) {
        const auto& nearest = _results[static_cast<size_t>(ClosestHitIndex(_results, count))];
        springLength = nearest.distance;
        normal = nearest.normal;
        _currentSurfaceId = SurfaceCode(nearest.textureCoord);
    }
    const float compress = springMaxLength - springLength;
    // The damper works on the change per step, not per second, so its effect depends on the step
    // length. Compression going from 0.08 to 0.10 gives 5000 + 2000 = 7000 N.
    const float force = compress * springStrengh + (compress - _prevCompress) * damperStrengh;
    _prevCompress = compress;
    // The spring never pulls the car down: going from 0.16 to 0.10 gives 5000 - 6000, which
    // becomes 0.
    const float magnitude = MathHelpers::Min(MathHelpers::Max(force, 0.0f), springStrengh);
    _isGrounded = compress > 0.0f;
    return count > 0 ? normal * magnitude : Vector3::Zero();
}

int Suspension::SurfaceCode(Vector2 textureCoord) {
    // Within [0, 1], what rounds (half to even) above 0 is what lies above one half.
    const auto bit = [](float f) { return f > 0.5f && f <= 1.0f; };
    // (0.75, 0.25) gives 1 and (0.75, 0.75) gives 3; a coordinate outside [0, 1] leaves its bit
    // clear.
    return (bit(textureCoord.x) ? 1 : 0) | (bit(textureCoord.y) ? 2 : 0);
}

}  // namespace torvane
