/*
 * Rebuilds a strip of Bezier curves from the authored segments whenever a mesh or waypoints are
 * asked for, so both reflect the segments as they are at that moment. When enabled, it passes
 * itself to its renderer, if it has one, to build the draw calls.
 */
#include "simulation/track/Track.h"

#include <array>

#include "platform/engine/core/CloneMap.h"
#include "simulation/track/TrackRenderer.h"

namespace torvane {

void Track::OnEnable() {
    if (TrackRenderer* renderer = trackRenderer.Get()) {
        renderer->BuildCallBuffer(this);
    }
}

void Track::OnCloned(const platform::engine::CloneMap& map) { trackRenderer = map.Map(trackRenderer); }

void Track::ReloadBezierStrip() {
    // Without the clear, each reload would append the whole chain to the strip once more.
    trackBezierStrip.Clear();
    for (const TrackSegment& segment : segments) {
        std::array<TrackBezierCoords, 4> bezier{};
        segment.Bezier(bezier);
        trackBezierStrip.AddSegment(bezier[0], bezier[1], bezier[2], bezier[3]);
    }
}

void Track::GetTrackMesh(int subdivisions, float density, const platform::engine::Matrix4x4& baseTransform, bool connectsEnds,
                         BezierMesh& meshToWriteOn) {
    ReloadBezierStrip();
    trackBezierStrip.GenerateMesh(subdivisions, density, baseTransform, connectsEnds, meshToWriteOn);
}

std::vector<platform::engine::Vector3> Track::GetWaypoints(float density) {
    ReloadBezierStrip();
    return trackBezierStrip.GenerateWaypoints(density);
}

}  // namespace torvane
