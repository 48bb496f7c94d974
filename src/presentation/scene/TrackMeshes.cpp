/*
 * Turns a built track's colliders into coloured meshes whose triangles share no vertices. Build
 * gathers the road and wall colliders into one flat mesh each and lays a ground rectangle around
 * the section centres. It then sorts copies of the road and wall triangles into ground-plan
 * squares, and only after that hands the arrays over to the finished meshes. Colliders with any
 * other tag are not drawn.
 */
#include "presentation/scene/TrackMeshes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>
#include <vector>

namespace torvane {

using platform::engine::Color32;
using platform::engine::Vector3;
using platform::render::Mesh;

namespace {

// The three arrays run in parallel, and every three entries in a row are one triangle, so anything
// added must go to all of them in threes.
struct FlatMesh {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Color32> colors;

    void AddTriangle(Vector3 a, Vector3 b, Vector3 c, Vector3 normal, Color32 color) {
        for (const Vector3& corner : {a, b, c}) {
            positions.push_back(corner);
            normals.push_back(normal);
            colors.push_back(color);
        }
    }

    void AddTriangleOf(const FlatMesh& from, std::size_t first) {
        for (std::size_t i = first; i < first + 3; ++i) {
            positions.push_back(from.positions[i]);
            normals.push_back(from.normals[i]);
            colors.push_back(from.colors[i]);
        }
    }

    // Moves the arrays into the mesh, so this object is spent afterwards. The indices just count
    // up from 0, as no vertex is shared, and are sized before the positions leave.
    std::shared_ptr<Mesh> Finish(const char* name) {
        auto mesh = std::make_shared<Mesh>(name);
        std::vector<std::uint32_t> indices(positions.size());
        for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint32_t>(i);
        mesh->SetPositions(std::move(positions));
        mesh->SetNormals(std::move(normals));
        mesh->SetColors(std::move(colors));
        mesh->SetIndices(std::move(indices));
        return mesh;
    }
};

// A vertex without a texture coordinate counts as plain road.
bool IsKerb(const platform::engine::TriangleMesh& mesh, int vertex) {
    const auto index = static_cast<std::size_t>(vertex);
    return index < mesh.uvs.size() && mesh.uvs[index].x > 0.5f;
}

// Each collider triangle once, facing the way its own winding says (the collider's normals
// are the road's up, which the lighting wants, unless the triangle is seen from behind).
void AddCollider(FlatMesh& out, const TrackColliderData& collider, std::size_t verticesPerSection, Color32 plain, bool kerbs) {
    const auto& mesh = collider.mesh;
    const auto vertexCount = static_cast<int>(mesh.vertices.size());
    for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const int i0 = mesh.triangles[t];
        const int i1 = mesh.triangles[t + 1];
        const int i2 = mesh.triangles[t + 2];
        // A triangle pointing outside the vertex list is dropped, as the lookups below do not
        // check their index.
        if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount) continue;
        const Vector3 a = mesh.vertices[static_cast<std::size_t>(i0)];
        const Vector3 b = mesh.vertices[static_cast<std::size_t>(i1)];
        const Vector3 c = mesh.vertices[static_cast<std::size_t>(i2)];
        // The winding decides the side, and the first corner's collider normal replaces the
        // computed one only when it lies on that side. With a collider normal of (0, 1, 0), a
        // triangle wound to face straight down gives a dot product of -1 and keeps its own
        // downward normal.
        Vector3 normal = Vector3::Cross(b - a, c - a).Normalized();
        if (static_cast<std::size_t>(i0) < collider.normals.size() &&
            Vector3::Dot(collider.normals[static_cast<std::size_t>(i0)], normal) > 0.0f)
            normal = collider.normals[static_cast<std::size_t>(i0)];
        Color32 color = plain;
        if (kerbs && IsKerb(mesh, i0) && IsKerb(mesh, i1) && IsKerb(mesh, i2)) {
            // Relies on vertices being stored section after section. With 8 per section, a
            // triangle whose lowest index is 35 lies in section 4, and 4 / 2 = 2 is even, so red;
            // from index 48, section 6 gives 3, so white. The lowest index puts a triangle between
            // two sections in the earlier one.
            const std::size_t section = static_cast<std::size_t>(std::min({i0, i1, i2})) / std::max<std::size_t>(verticesPerSection, 1);
            color = (section / TrackMeshes::KerbStripeSections) % 2 == 0 ? TrackMeshes::KerbRed : TrackMeshes::KerbWhite;
        }
        out.AddTriangle(a, b, c, normal, color);
    }
}

// The triangles of every mesh in `whole`, grouped by the ground-plan square their centre lies in.
std::vector<std::shared_ptr<Mesh>> CutIntoBlocks(std::initializer_list<const FlatMesh*> whole) {
    std::map<std::pair<int, int>, FlatMesh> squares;
    for (const FlatMesh* mesh : whole) {
        for (std::size_t t = 0; t + 2 < mesh->positions.size(); t += 3) {
            const Vector3 centre = (mesh->positions[t] + mesh->positions[t + 1] + mesh->positions[t + 2]) / 3.0f;
            // Rounds down rather than towards zero: a centre at x = -10 gives -0.2 and goes to
            // square -1, where a bare cast would put it in square 0 together with x = 10.
            const std::pair<int, int> square(static_cast<int>(std::floor(centre.x / TrackMeshes::BlockSize)),
                                             static_cast<int>(std::floor(centre.z / TrackMeshes::BlockSize)));
            squares[square].AddTriangleOf(*mesh, t);
        }
    }
    std::vector<std::shared_ptr<Mesh>> blocks;
    blocks.reserve(squares.size());
    for (auto& [square, mesh] : squares) blocks.push_back(mesh.Finish("TrackBlock"));
    return blocks;
}

}  // namespace

TrackMeshes TrackMeshes::Build(const BuiltTrack& track) {
    TrackMeshes meshes;
    FlatMesh road;
    FlatMesh walls;
    // At least 1, because the vertex count is divided by it below.
    const std::size_t sections = std::max<std::size_t>(track.sections.size(), 1);
    for (const TrackColliderData& collider : track.colliders) {
        if (collider.tag == BuiltTrack::kRoadTag) {
            AddCollider(road, collider, collider.mesh.vertices.size() / sections, Tarmac, true);
        } else if (collider.tag == BuiltTrack::kWallTag) {
            // The section size matters only for stripes, which walls do not have, so 1 is a
            // filler.
            AddCollider(walls, collider, 1, Wall, false);
        }
    }

    // Starts inside out, so the first section's centre replaces both corners. Without sections
    // both become zero, and the ground is an 800 m square around the origin.
    Vector3 low(std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    Vector3 high = -low;
    for (const TrackSection& section : track.sections) {
        low = Vector3::Min(low, section.centre);
        high = Vector3::Max(high, section.centre);
    }
    if (track.sections.empty()) low = high = Vector3::Zero();
    FlatMesh ground;
    const float y = low.y - GroundDrop;
    const Vector3 a(low.x - GroundMargin, y, low.z - GroundMargin);
    const Vector3 b(high.x + GroundMargin, y, low.z - GroundMargin);
    const Vector3 c(high.x + GroundMargin, y, high.z + GroundMargin);
    const Vector3 d(low.x - GroundMargin, y, high.z + GroundMargin);
    // Both triangles are wound so that their cross product points up, in agreement with the normal
    // given.
    ground.AddTriangle(a, d, c, Vector3::Up(), Grass);
    ground.AddTriangle(a, c, b, Vector3::Up(), Grass);

    // Must come before the Finish calls, which empty the road and wall arrays that this copies
    // from.
    meshes.blocks = CutIntoBlocks({&road, &walls});
    meshes.road = road.Finish("Road");
    meshes.walls = walls.Finish("Walls");
    meshes.ground = ground.Finish("Ground");
    return meshes;
}

}  // namespace torvane
