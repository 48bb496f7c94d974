/*
 * Checks that QuantizedTree builds the same quantized tree as Bullet's btOptimizedBvh. One helper
 * flattens a mesh, hands the same vertices, indices and bounding box to both builders, then
 * compares nodes and subtree headers in array order. The two tests only supply meshes: the
 * colliders of the track files in the source tree, and small awkward shapes made by hand. Values
 * are compared exactly, with no tolerance.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include "platform/engine/physics/PlacedMesh.h"
#include "platform/engine/physics/QuantizedTree.h"
#include "simulation/track/TrackBuilder.h"

namespace torvane {
namespace {

using platform::engine::PlacedMesh;
using platform::engine::QuantizedTree;
using platform::engine::TriangleMesh;
using platform::engine::Vector3;

// Our tree and Bullet's own build of the same soup, node for node and header for header: the
// walks of both then visit the same triangles in the same order, so races do not move.
void ExpectSameTreeAsBullet(const TriangleMesh& mesh, const std::string& name) {
    std::vector<btScalar> vertices = PlacedMesh::WorldVertices(mesh, Vector3::Zero(), {0, 0, 0, 1}, Vector3::One());
    std::vector<int> indices = mesh.triangles;
    // The box starts at the first vertex, not at zero, so the origin is not drawn into a mesh that
    // lies away from it. The mesh must therefore have at least one vertex. The single triangle
    // below gives (0,0,0) to (1,0,1).
    btVector3 min(vertices[0], vertices[1], vertices[2]);
    btVector3 max = min;
    for (std::size_t i = 0; i < vertices.size(); i += 3) {
        min.setMin(btVector3(vertices[i], vertices[i + 1], vertices[i + 2]));
        max.setMax(btVector3(vertices[i], vertices[i + 1], vertices[i + 2]));
    }
    // Bullet keeps only pointers and strides here, so vertices and indices must stay alive and
    // unchanged until the build is done.
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = static_cast<int>(vertices.size() / 3);
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices.data());
    part.m_vertexStride = 3 * sizeof(btScalar);
    btTriangleIndexVertexArray triangles;
    triangles.addIndexedMesh(part, PHY_INTEGER);
    btOptimizedBvh bullet;
    // True asks for quantized nodes, the ones compared below. Quantizing scales by the box, so
    // both trees must get the same min and max.
    bullet.build(&triangles, true, min, max);
    QuantizedTree ours(vertices, indices, min, max);

    const auto& expected = bullet.getQuantizedNodeArray();
    const auto& actual = ours.getQuantizedNodeArray();
    // ASSERT returns from this helper only, so the calling test still goes on to its next mesh.
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (int i = 0; i < expected.size(); ++i) {
        // In Bullet this field holds the triangle for a leaf and a negative escape index, the
        // number of nodes to skip, for an inner node. Equal values mean equal shape and leaf
        // order.
        ASSERT_EQ(actual[i].m_escapeIndexOrTriangleIndex, expected[i].m_escapeIndexOrTriangleIndex) << name << " node " << i;
        for (int axis = 0; axis < 3; ++axis) {
            ASSERT_EQ(actual[i].m_quantizedAabbMin[axis], expected[i].m_quantizedAabbMin[axis]) << name << " node " << i;
            ASSERT_EQ(actual[i].m_quantizedAabbMax[axis], expected[i].m_quantizedAabbMax[axis]) << name << " node " << i;
        }
    }
    const auto& expectedHeaders = bullet.getSubtreeInfoArray();
    const auto& actualHeaders = ours.getSubtreeInfoArray();
    ASSERT_EQ(actualHeaders.size(), expectedHeaders.size()) << name;
    for (int i = 0; i < expectedHeaders.size(); ++i) {
        EXPECT_EQ(actualHeaders[i].m_rootNodeIndex, expectedHeaders[i].m_rootNodeIndex) << name << " header " << i;
        EXPECT_EQ(actualHeaders[i].m_subtreeSize, expectedHeaders[i].m_subtreeSize) << name << " header " << i;
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_EQ(actualHeaders[i].m_quantizedAabbMin[axis], expectedHeaders[i].m_quantizedAabbMin[axis]) << name << " header " << i;
            EXPECT_EQ(actualHeaders[i].m_quantizedAabbMax[axis], expectedHeaders[i].m_quantizedAabbMax[axis]) << name << " header " << i;
        }
    }
}

TEST(TrackColliderTree, EveryShippedTrackMeshGetsBulletsTree) {
    int meshes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(TORVANE_SOURCE_DIR) / "data" / "tracks")) {
        // The surface catalogue shares the folder.
        if (entry.path().filename() == "surfaces.json") continue;
        const std::string file = "tracks/" + entry.path().filename().string();
        const TrackBuilder::Result result = TrackBuilder::Load(file);
        ASSERT_NE(result.track, nullptr) << file;
        for (const TrackColliderData& collider : result.track->colliders) {
            ExpectSameTreeAsBullet(collider.mesh, file + " " + collider.name);
            ++meshes;
        }
    }
    // Without this, a folder whose tracks have no colliders would pass with nothing compared.
    EXPECT_GT(meshes, 0);
}

// Soups the tracks do not have: one triangle (a leaf for a root), a flat strip that is thinner
// than Bullet's least leaf size on one axis, and triangles whose centres tie along every axis.
TEST(TrackColliderTree, SmallAndDegenerateSoupsGetBulletsTree) {
    TriangleMesh single{{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {}, {0, 1, 2}};
    TriangleMesh strip;
    // Triangles share no vertices: i = 39 uses 117, 118 and 119 of the 120.
    for (int i = 0; i < 40; ++i) {
        const float x = static_cast<float>(i);
        strip.vertices.insert(strip.vertices.end(), {{x, 0, 0}, {x + 1, 0, 0}, {x, 0, 0.5f}});
        strip.triangles.insert(strip.triangles.end(), {3 * i, 3 * i + 1, 3 * i + 2});
    }
    // Nine copies of one triangle have one common centre, so no plane can part them and the tree
    // depends on how ties are split.
    TriangleMesh stacked;
    for (int i = 0; i < 9; ++i) {
        stacked.vertices.insert(stacked.vertices.end(), {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
        stacked.triangles.insert(stacked.triangles.end(), {3 * i, 3 * i + 1, 3 * i + 2});
    }
    ExpectSameTreeAsBullet(single, "one triangle");
    ExpectSameTreeAsBullet(strip, "flat strip");
    ExpectSameTreeAsBullet(stacked, "stacked triangles");
}

}  // namespace
}  // namespace torvane
