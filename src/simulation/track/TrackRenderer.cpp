/*
 * Gathers the art slots of a track's segments into one batch per distinct art object and hands the
 * batches to a drawer. Update rebuilds before it draws, so Updaty works on what BuildCallBuffer
 * left in _calls. The map instancedCalls leads from an art object to its index there, and
 * _callCount says how many entries belong to this frame.
 */
#include "simulation/track/TrackRenderer.h"

#include "platform/engine/core/CloneMap.h"
#include "simulation/track/CubicBezierKD.h"
#include "simulation/track/Track.h"

namespace torvane {

using platform::engine::Vector3;
using platform::engine::Vector4;

namespace {

// Below this a segment has no length and adds nothing to the running sum of reciprocals.
constexpr float kMinSegmentLength = 1e-5f;

// The factor is 180/pi, so the tilt goes into w converted from radians to degrees.
Vector4 ControlRow(const TrackBezierCoords& p) { return {p.x, p.y, p.z, p.tilt * 57.29578f}; }

ITrackArtDrawer* defaultDrawer = nullptr;

}  // namespace

void TrackRenderer::SetDefaultDrawer(ITrackArtDrawer* drawer) { defaultDrawer = drawer; }

void TrackRenderer::Update() {
    BuildCallBuffer(track.Get());
    Updaty();
}

void TrackRenderer::OnCloned(const platform::engine::CloneMap& map) { track = map.Map(track); }

void TrackRenderer::BuildCallBuffer(const Track* builtTrack) {
    instancedCalls.clear();
    _callCount = 0;
    if (builtTrack == nullptr || !builtTrack->IsAlive()) {
        return;
    }
    float startDistance = 0.0f;
    float endDistance = 0.0f;
    float inverseSum = 0.0f;
    for (const TrackSegment& segment : builtTrack->segments) {
        segment.Bezier(bezierPoints);
        const float length =
            CubicBezierKD<TrackBezierCoords>(bezierPoints[0], bezierPoints[1], bezierPoints[2], bezierPoints[3]).GetLength();
        endDistance = startDistance + length;
        if (length > kMinSegmentLength) {
            inverseSum += 1.0f / length;
        }
        // The sum already includes this segment. Lengths of 10 and then 20 give (0, 10, 10, 0.1)
        // and (10, 30, 20, 0.15).
        const Vector4 distance(startDistance, endDistance, length, inverseSum);
        const Vector4 rows[4] = {ControlRow(bezierPoints[0]), ControlRow(bezierPoints[1]), ControlRow(bezierPoints[2]),
                                 ControlRow(bezierPoints[3])};
        for (const ArtSlot& slot : segment._artSlots) {
            ArtObject artObject;
            if (kit == nullptr || !kit->TryGetArtObject(slot.art, artObject) || !artObject.IsDrawable()) {
                continue;
            }
            auto found = instancedCalls.find(artObject);
            if (found == instancedCalls.end()) {
                // _calls never shrinks: entries from _callCount on are left over from earlier
                // frames and are reused through Reset before a new one is allocated.
                if (_callCount == _calls.size()) {
                    _calls.push_back(std::make_unique<SplineSlotRenderCall>(artObject.mesh, artObject.material, kMaxInstancesPerBatch));
                } else {
                    _calls[_callCount]->Reset(artObject.mesh, artObject.material);
                }
                found = instancedCalls.emplace(artObject, _callCount++).first;
            }
            SplineSlotRenderCall& call = *_calls[found->second];
            for (int i = 0; i < slot.repeat; ++i) {
                // The seed depends on the repetition alone, so the scatter repeats in every frame.
                // The order of the draws below matters too: swapping or adding one changes the
                // look of existing tracks.
                _random.InitState(static_cast<std::uint32_t>(4 * i));
                const Vector3& rp = slot.randomPosition;
                const float px = _random.Range(-rp.x, rp.x);
                const float py = _random.Range(-rp.y, rp.y);
                const float pz = _random.Range(-rp.z, rp.z);
                const Vector3 position = slot.position + Vector3(px, py, pz);
                // One draw is added to all three axes, so the scatter changes them by the same
                // amount.
                const float v = _random.Range(-slot.randomScale.x, slot.randomScale.x);
                const Vector3 scale = slot.scale + Vector3(v, v, v);
                const Vector3& rr = slot.randomRotation;
                const float rx = _random.Range(-rr.x, rr.x);
                const float ry = _random.Range(-rr.y, rr.y);
                const float rz = _random.Range(-rr.z, rr.z);
                const Vector3 rotation = slot.rotation + Vector3(rx, ry, rz);
                // Spacing uses the slot's own scale, not the scattered one, and so stays even:
                // with interval 5 and scale.z 2, repetition 3 lies 30 further along z.
                const Vector3 offset = position + Vector3(0.0f, 0.0f, 1.0f) * static_cast<float>(i) * slot.interval * slot.scale.z;
                call.AddInstance(rows[0], rows[1], rows[2], rows[3], distance, offset, rotation, scale);
            }
        }
        startDistance = endDistance;
    }
}

void TrackRenderer::Updaty() {
    ITrackArtDrawer* drawer = _drawer != nullptr ? _drawer : defaultDrawer;
    if (drawer == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < _callCount; ++i) {
        _calls[i]->Draw(*drawer);
    }
}

void TrackRenderer::AddArtObject(const ArtObject&) {}

const SplineSlotRenderCall* TrackRenderer::FindCall(const ArtObject& artObject) const {
    const auto found = instancedCalls.find(artObject);
    return found == instancedCalls.end() ? nullptr : _calls[found->second].get();
}

}  // namespace torvane
