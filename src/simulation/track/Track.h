#pragma once

#include <vector>

#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/math/Vector3.h"
#include "simulation/track/BezierMesh.h"
#include "simulation/track/BezierStrip.h"
#include "simulation/track/TrackBezierCoords.h"
#include "simulation/track/TrackSegment.h"

namespace torvane {

class TrackRenderer;

// A track's authored segment chain, the renderer of its art and a strip of its Bezier curves
// that can be sampled into waypoints or a ribbon mesh.
class Track {
public:
    std::vector<TrackSegment> segments;
    TrackRenderer* trackRenderer = nullptr;
    BezierStrip<TrackBezierCoords> trackBezierStrip;
    float handleScale = 1.0f;

    // The component became enabled.
    void OnEnable();

    void ReloadBezierStrip();
    void GetTrackMesh(int subdivisions, float density, const platform::engine::Matrix4x4& baseTransform, bool connectsEnds,
                      BezierMesh& meshToWriteOn);
    std::vector<platform::engine::Vector3> GetWaypoints(float density);
};

}  // namespace torvane
