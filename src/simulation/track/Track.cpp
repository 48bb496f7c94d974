#include "simulation/track/Track.h"

#include <array>

#include "simulation/track/TrackRenderer.h"

namespace torvane {

void Track::OnEnable() {
    if (trackRenderer != nullptr) {
        trackRenderer->BuildCallBuffer(this);
    }
}

void Track::ReloadBezierStrip() {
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
