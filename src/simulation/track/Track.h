#pragma once

#include <vector>

#include "platform/engine/core/ScriptBehaviour.h"
#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/math/Vector3.h"
#include "simulation/track/BezierMesh.h"
#include "simulation/track/BezierStrip.h"
#include "simulation/track/TrackBezierCoords.h"
#include "simulation/track/TrackSegment.h"

namespace torvane {

class TrackRenderer;

// The scene component of a track's authored segment chain: it hands the chain to the renderer
// of its art, and keeps a strip of its Bezier curves that can be sampled into waypoints or a
// ribbon mesh.
class Track : public platform::engine::ScriptBehaviour {
public:
    Track() = default;
    Track(const Track&) = default;

    std::vector<TrackSegment> segments;
    platform::engine::Ref<TrackRenderer> trackRenderer;
    BezierStrip<TrackBezierCoords> trackBezierStrip;
    float handleScale = 1.0f;

    void ReloadBezierStrip();
    void GetTrackMesh(int subdivisions, float density, const platform::engine::Matrix4x4& baseTransform, bool connectsEnds,
                      BezierMesh& meshToWriteOn);
    std::vector<platform::engine::Vector3> GetWaypoints(float density);

protected:
    void OnEnable() override;
    void OnCloned(const platform::engine::CloneMap& map) override;
};

}  // namespace torvane
