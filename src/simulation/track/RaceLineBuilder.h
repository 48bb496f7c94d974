#pragma once

#include <vector>

#include "platform/engine/math/Vector3.h"
#include "simulation/track/TrackPoint.h"

namespace torvane {

// Turns a densely sampled line into the race line the trackers follow: curve markers on
// every curve, straight stretches thinned out, and the turn angle ahead of every point.
class RaceLineBuilder {
public:
    using Vector3 = platform::engine::Vector3;

    struct Settings {
        // A point belongs to a curve when the line's radius there is below this.
        float curveRadius = 150.0f;
        // Curves turning less than this in all are left unmarked.
        float minCurveAngle = 10.0f;
        // Two curves of the same hand closer than this are one curve.
        float mergeGap = 10.0f;
        // Half-length of the stretch over which the radius at a point is measured.
        float radiusWindow = 5.0f;
        // Pruning keeps a point once the line has turned this much or run this far.
        float pruneAngle = 3.0f;
        float pruneSpacing = 10.0f;
        // Metres ahead over which AngleForNextpoints is measured.
        float metersToCalcAngle = 20.0f;
    };

    // The lateral offsets of the shortest line through a corridor around a centre line: each
    // point stays within limits[i] of centres[i] along laterals[i]. closed joins the ends;
    // otherwise both ends stay on the centre.
    static std::vector<float> ShortestPathOffsets(const std::vector<Vector3>& centres, const std::vector<Vector3>& laterals,
                                                  const std::vector<float>& limits, bool closed);

    // Unit directions of a polyline from its neighbours.
    static std::vector<Vector3> Directions(const std::vector<Vector3>& points, bool closed);

    // Signed curvature (1 / metres) of the horizontal heading at each point; positive where
    // the heading angle (from +x toward +z) grows.
    static std::vector<float> Curvatures(const std::vector<Vector3>& points, const std::vector<Vector3>& directions, bool closed,
                                         float window);

    // The race line: markers, pruning, indices and angles. directions as from Directions.
    static std::vector<TrackPoint> Build(const std::vector<Vector3>& points, const std::vector<Vector3>& directions, bool closed,
                                         const Settings& settings);
    static std::vector<TrackPoint> Build(const std::vector<Vector3>& points, const std::vector<Vector3>& directions, bool closed) {
        return Build(points, directions, closed, Settings{});
    }

    // Markers on a dense line: Init, Middle and Last of every curve, None elsewhere.
    static std::vector<TrackPoint::CurvePoint> MarkCurves(const std::vector<Vector3>& points, const std::vector<Vector3>& directions,
                                                          bool closed, const Settings& settings);
};

}  // namespace torvane
