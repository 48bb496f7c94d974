#pragma once

#include <optional>
#include <vector>

#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/math/Vector3.h"
#include "simulation/track/BezierMesh.h"
#include "simulation/track/CubicBezierKD.h"

namespace torvane {

// An ordered chain of cubic segments that can be sampled into waypoints or swept into a flat
// ribbon. Consecutive segments are meant to share end and start points; nothing checks it.
template <IBezierCoordinate T>
class BezierStrip {
public:
    using Vector3 = platform::engine::Vector3;
    using Matrix4x4 = platform::engine::Matrix4x4;

    std::vector<CubicBezierKD<T>> segments;

    void AddSegment(T newP0, T newP1, T newP2, T newP3) { segments.emplace_back(newP0, newP1, newP2, newP3); }
    void Clear() { segments.clear(); }

    std::vector<Vector3> GenerateWaypoints(float density) const {
        std::vector<Vector3> waypoints;
        for (const auto& segment : segments) {
            segment.AppendToSegmentWaypoints(density, waypoints);
        }
        return waypoints;
    }

    // Replaces the mesh's arrays with the ribbon of every segment; connectsEnds joins the last
    // row back to the first.
    void GenerateMesh(int subdivisions, float density, const Matrix4x4& baseTransform, bool connectsEnds, BezierMesh& meshToWriteOn) const {
        BezierMesh mesh;
        for (const auto& segment : segments) {
            segment.AppendToSegmentVertices(subdivisions, density, baseTransform, &mesh.positions, &mesh.normals, &mesh.tangents);
        }
        if (auto triangles = GenerateTriangles(subdivisions, mesh.positions, connectsEnds)) {
            mesh.triangles = std::move(*triangles);
        }
        meshToWriteOn = std::move(mesh);
    }

    // Two triangles per quad of a grid of rows of subdivisions + 1 vertices: every pair of
    // consecutive rows, then (closed form) the quads from the last row back to row 0. None when
    // the vertex count is not a whole number of rows.
    static std::optional<std::vector<int>> GenerateTriangles(int subdivisions, const std::vector<Vector3>& positions, bool connectEnds) {
        if (subdivisions < 1) {
            return std::nullopt;
        }
        const int w = subdivisions + 1;
        const int count = static_cast<int>(positions.size());
        if (count % w != 0) {
            return std::nullopt;
        }
        const int rows = count / w;
        std::vector<int> triangles;
        if (rows < 2) {
            return triangles;
        }
        triangles.reserve(static_cast<std::size_t>(subdivisions) * static_cast<std::size_t>(rows) * 6);
        for (int i = 0; i + 1 < rows; ++i) {
            for (int j = 0; j < subdivisions; ++j) {
                const int b = w * i + j + 1;
                const int c = w * (i + 1) + j + 1;
                triangles.insert(triangles.end(), {b - 1, c, c - 1, b - 1, b, c});
            }
        }
        if (connectEnds) {
            for (int j = 0; j < subdivisions; ++j) {
                const int c = w * (rows - 1) + j;
                triangles.insert(triangles.end(), {c, j + 1, j, c, c + 1, j + 1});
            }
        }
        return triangles;
    }
};

}  // namespace torvane
