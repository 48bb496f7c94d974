/*
 * Tests the scene's queries (rays, sphere and box overlaps, box sweeps, penetration) and its
 * trigger reporting against small layouts whose answers can be worked out by hand. Colliders are
 * created by the scene and then posed, layered or marked as trigger or dynamic, and every later
 * query has to reflect those changes. Queries fill a buffer owned by the caller and return how
 * many entries are valid, in the order the colliders were created. The randomised tests compare
 * the faster queries, which reuse kept candidates, with the plain ones and demand identical
 * results.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/physics/PhysicsScene.h"
#include "support/MathPrinters.h"

namespace torvane::platform::engine {
namespace {

constexpr float Tolerance = 1e-5f;

// Prints the whole vector on a failure, since one wrong component says little about which face or
// axis was picked.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = Tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x of " << actual.ToString();
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y of " << actual.ToString();
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z of " << actual.ToString();
}

// A flat square in the xz-plane at height y, facing up, split in two triangles, with the
// texture coordinates (0, 0) at (-h, -h) up to (1, 1) at (h, h).
TriangleMesh FlatSquare(float half, float y = 0.0f) {
    TriangleMesh mesh;
    mesh.vertices = {{-half, y, -half}, {-half, y, half}, {half, y, half}, {half, y, -half}};
    mesh.uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // The order of the corners decides the facing: the edges from corner 0 to corners 1 and 2 have
    // a cross product along +Y. Reversing a triangle would make rays from above miss it.
    mesh.triangles = {0, 1, 2, 0, 2, 3};
    return mesh;
}

// Silences the error log of the refusals these tests provoke.
class QuietLog {
public:
    // The sink captures this object, so the object must stay where it is while installed. The
    // lines are declared before the previous sink and therefore exist before the first message can
    // arrive. Each text is copied into a string because a string_view does not own its characters.
    QuietLog() : _previous(Debug::SetSink([this](LogType, std::string_view text) { lines.emplace_back(text); })) {}
    // Puts the former sink back before the members are destroyed, so no message can reach a dead
    // list.
    ~QuietLog() { Debug::SetSink(_previous); }
    std::vector<std::string> lines;

private:
    LogSink _previous;
};

// GoogleTest builds a new fixture for each test, so each starts with an empty scene. The buffers
// are reused by successive queries within a test; only the entries below the last returned count
// belong to that query.
class PhysicsSceneTest : public ::testing::Test {
protected:
    // The size is the full edge length, whereas the box queries take half extents. The collider's
    // own centre is zero, so the position is the middle of the box. The scene owns the collider,
    // and the reference ends with Destroy.
    BoxCollider& Box(Vector3 position, Vector3 size, int layer = 0, Quaternion rotation = Quaternion::Identity()) {
        BoxCollider& box = scene.CreateBox(Vector3::Zero(), size);
        box.SetLayer(layer);
        box.SetPose(position, rotation);
        return box;
    }

    PhysicsScene scene;
    std::array<RaycastHit, 8> hits;
    std::array<Collider*, 8> colliders{};
};

TEST_F(PhysicsSceneTest, RayHitsBoxFaceWithDistancePointAndNormal) {
    BoxCollider& box = Box({0, 0, 10}, {2, 2, 2});
    ASSERT_EQ(scene.Raycast({0, 0.5f, 0}, Vector3::Forward(), hits), 1);
    EXPECT_EQ(hits[0].collider, &box);
    // The box is 2 deep and centred at z = 10, so its near face is at 9.
    EXPECT_NEAR(hits[0].distance, 9.0f, Tolerance);
    ExpectNear(hits[0].point, {0, 0.5f, 9});
    ExpectNear(hits[0].normal, Vector3::Back());
    // A box has no texture coordinates, and the hit reports 0.
    EXPECT_EQ(hits[0].textureCoord.x, 0.0f);
    EXPECT_EQ(scene.Raycast({0, 0.5f, 0}, Vector3::Forward(), hits, 8.9f), 0) << "beyond maxDistance";
}

TEST_F(PhysicsSceneTest, RayFollowsTheBoxRotationAndScale) {
    BoxCollider& box = Box({0, 0, 10}, {1, 1, 4}, 0, Quaternion::Euler(0, 90, 0));
    box.SetScale({1, 1, 2});  // 8 m long along the object's forward, which now points along +X
    ASSERT_EQ(scene.Raycast({-10, 0, 10}, Vector3::Right(), hits), 1);
    // The box reaches 4 m either side of x = 0, so a ray from -10 meets it at -4 after 6 m.
    EXPECT_NEAR(hits[0].distance, 6.0f, Tolerance);
    ExpectNear(hits[0].normal, Vector3::Left());
}

TEST_F(PhysicsSceneTest, RayStartingInsideABoxDoesNotHitIt) {
    Box({0, 0, 0}, {2, 2, 2});
    // Here the ray differs from a box sweep, which does report what it overlaps at the start.
    EXPECT_EQ(scene.Raycast(Vector3::Zero(), Vector3::Forward(), hits), 0);
}

TEST_F(PhysicsSceneTest, ZeroLengthAndNonFiniteRaysFindNothing) {
    // The box starts half a metre ahead of the origin, so each of these rays would hit it if its
    // bad value were ignored or replaced.
    Box({0, 0, 1}, {1, 1, 1});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(scene.Raycast(Vector3::Zero(), Vector3::Zero(), hits), 0);
    EXPECT_EQ(scene.Raycast(Vector3::Zero(), Vector3::Forward(), hits, 0.0f), 0);
    EXPECT_EQ(scene.Raycast({nan, 0, 0}, Vector3::Forward(), hits), 0);
    EXPECT_EQ(scene.Raycast(Vector3::Zero(), {0, 0, nan}, hits), 0);
    EXPECT_EQ(scene.Raycast(Vector3::Zero(), Vector3::Forward(), hits, nan), 0);
}

TEST_F(PhysicsSceneTest, RayOnMeshGivesTheTextureCoordinateAtTheHit) {
    MeshCollider* road = scene.CreateMesh(FlatSquare(1.0f));
    ASSERT_NE(road, nullptr);
    struct Case {
        Vector3 origin;
        Vector2 uv;
    };
    // On a square of half size 1 the coordinate is (x + 1) / 2 and (z + 1) / 2: x = 0.5 gives 0.75
    // and z = -0.6 gives 0.2. The first ray meets the diagonal shared by both triangles and must
    // still count once; the last meets a corner of the mesh.
    const Case cases[] = {{{0, 1, 0}, {0.5f, 0.5f}}, {{0.5f, 1, -0.6f}, {0.75f, 0.2f}}, {{-1, 1, 1}, {0, 1}}};
    for (const Case& c : cases) {
        ASSERT_EQ(scene.Raycast(c.origin, Vector3::Down(), hits), 1) << c.origin.ToString();
        EXPECT_EQ(hits[0].collider, road);
        EXPECT_NEAR(hits[0].distance, 1.0f, Tolerance);
        ExpectNear(hits[0].normal, Vector3::Up());
        EXPECT_NEAR(hits[0].textureCoord.x, c.uv.x, Tolerance) << c.origin.ToString();
        EXPECT_NEAR(hits[0].textureCoord.y, c.uv.y, Tolerance) << c.origin.ToString();
        // On the diagonal either triangle is a valid answer, so only the presence of an index is
        // checked.
        EXPECT_GE(hits[0].triangleIndex, 0);
    }
}

TEST_F(PhysicsSceneTest, MeshFollowsItsPoseAndIsNotHitFromBehind) {
    const Vector3 position{0, 0, 5};
    const Quaternion rotation = Quaternion::Euler(-90, 0, 0);  // the face now looks along -Z
    // Placing a mesh at creation and moving it afterwards must give the same collider, so both
    // ways go through the same checks.
    for (const bool createdThere : {false, true}) {
        SCOPED_TRACE(createdThere ? "created at its pose" : "moved after creation");
        // Hides the fixture's scene, so that the wall of the first pass is not there in the
        // second.
        PhysicsScene scene;
        MeshCollider* wall = createdThere ? scene.CreateMesh(FlatSquare(1.0f), position, rotation) : scene.CreateMesh(FlatSquare(1.0f));
        ASSERT_NE(wall, nullptr);
        if (!createdThere) wall->SetPose(position, rotation);
        ASSERT_EQ(scene.Raycast(Vector3::Zero(), Vector3::Forward(), hits), 1);
        EXPECT_NEAR(hits[0].distance, 5.0f, Tolerance);
        ExpectNear(hits[0].normal, Vector3::Back());
        EXPECT_EQ(scene.Raycast({0, 0, 10}, Vector3::Back(), hits), 0);
        // The sphere reaches back to z = 4.9 and so crosses the wall at z = 5. The unmoved square
        // ends at z = 1, so stale bounds would miss it.
        EXPECT_EQ(scene.OverlapSphere({0, 0, 5.5f}, 0.6f, colliders), 1) << "the scene's bounds follow the pose";
        // The setting takes effect on a mesh that already exists; the same ray from behind now
        // counts.
        scene.SetQueriesHitBackfaces(true);
        EXPECT_EQ(scene.Raycast({0, 0, 10}, Vector3::Back(), hits), 1);
    }
}

// Two scenes on one placed mesh (two matches of a track) share its hierarchy until one of them
// moves its collider, which then moves alone.
TEST_F(PhysicsSceneTest, MeshesOnOnePlacedMeshShareItUntilOneMoves) {
    const auto placed = PlacedMesh::Build(FlatSquare(1.0f), {0, 0, 5}, Quaternion::Euler(-90, 0, 0));
    ASSERT_NE(placed, nullptr);
    PhysicsScene other;
    MeshCollider* here = scene.CreateMesh(placed);
    MeshCollider* there = other.CreateMesh(placed);
    ASSERT_NE(here, nullptr);
    ASSERT_NE(there, nullptr);
    // Compares addresses: both colliders must use one shape object, not two equal ones.
    EXPECT_EQ(&here->Shape(), &there->Shape());
    ExpectNear(here->Position(), {0, 0, 5});

    // Moving one collider must not write to the shared shape, or the other scene's wall would move
    // too. The rotation stays the same, so a change of position alone has to separate them.
    here->SetPose({0, 0, 8}, placed->Rotation());
    EXPECT_NE(&here->Shape(), &there->Shape());
    ASSERT_EQ(scene.Raycast(Vector3::Zero(), Vector3::Forward(), hits), 1);
    EXPECT_NEAR(hits[0].distance, 8.0f, Tolerance);
    ASSERT_EQ(other.Raycast(Vector3::Zero(), Vector3::Forward(), hits), 1);
    EXPECT_NEAR(hits[0].distance, 5.0f, Tolerance) << "the other scene's collider stays";
    EXPECT_EQ(scene.CreateMesh(std::shared_ptr<const PlacedMesh>()), nullptr);
}

TEST_F(PhysicsSceneTest, RayReportsOneHitPerColliderInCreationOrderAndKeepsTheOldestWhenFull) {
    BoxCollider& far = Box({0, 0, 20}, {1, 1, 1});
    BoxCollider& near = Box({0, 0, 10}, {1, 1, 1});
    BoxCollider& middle = Box({0, 0, 15}, {1, 1, 1});
    // The hits come in creation order, 20, 10, 15, and not by distance. A caller that wants the
    // nearest one has to look through them all.
    ASSERT_EQ(scene.Raycast(Vector3::Zero(), Vector3::Forward(), hits), 3);
    EXPECT_EQ(hits[0].collider, &far);
    EXPECT_EQ(hits[1].collider, &near);
    EXPECT_EQ(hits[2].collider, &middle);
    // With two slots the collider at 15 is dropped because it was created last, although it is
    // nearer than the one at 20. A full buffer therefore does not promise to hold the nearest hit.
    std::array<RaycastHit, 2> two;
    ASSERT_EQ(scene.Raycast(Vector3::Zero(), Vector3::Forward(), two), 2);
    EXPECT_EQ(two[0].collider, &far);
    EXPECT_EQ(two[1].collider, &near);
}

// A bumpy ground of many small triangles, some steep, with vertices on a regular grid so that
// rays meet edges and corners exactly.
TriangleMesh BumpyGround(int cells, float cell) {
    TriangleMesh mesh;
    for (int z = 0; z <= cells; ++z) {
        for (int x = 0; x <= cells; ++x) {
            // The waves give gentle slopes, and the added 0.4 lifts the vertices whose x + z is a
            // multiple of 7, which makes steep sides beside them. All of it is computed from the
            // grid position, so the ground is the same on each run.
            const float height = 0.15f * std::sin(0.9f * static_cast<float>(x)) * std::cos(1.3f * static_cast<float>(z)) +
                                 ((x * 31 + z * 17) % 7 == 0 ? 0.4f : 0.0f);
            mesh.vertices.push_back({cell * static_cast<float>(x - cells / 2), height, cell * static_cast<float>(z - cells / 2)});
            mesh.uvs.push_back({0, 0});
        }
    }
    // There is one more vertex than cells along each side, and that is the step from one row to
    // the next.
    const int row = cells + 1;
    for (int z = 0; z < cells; ++z) {
        for (int x = 0; x < cells; ++x) {
            const int a = z * row + x;
            // Splits each cell along the diagonal from a to a + row + 1, with the same winding as
            // the flat square, so that both triangles face up.
            mesh.triangles.insert(mesh.triangles.end(), {a, a + row, a + row + 1, a, a + row + 1, a + 1});
        }
    }
    return mesh;
}

// The triangles a wheel keeps answer every short ray inside their box exactly as the mesh's full
// walk does: the same triangle, the same fraction and normal, bit for bit.
TEST_F(PhysicsSceneTest, AMeshRayOverKeptTrianglesMatchesTheFullWalkBitForBit) {
    MeshCollider* ground = scene.CreateMesh(BumpyGround(80, 0.5f));
    ASSERT_NE(ground, nullptr);
    const TriangleMeshShape& shape = ground->Shape();
    TriangleMeshShape::RayLeaves kept;
    // A fixed seed repeats the same rays on each run, so a failing spot and ray number can be
    // found again.
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        // The unsigned product wraps by design. Dropping the low 8 bits leaves 24, which a float
        // holds exactly, so the result is at least 0 and below 1.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    int hitsSeen = 0;
    for (int spot = 0; spot < 300; ++spot) {
        // On the grid now and then, so that rays run through vertices and along edges.
        btVector3 centre((next() - 0.5f) * 36.0f, 0.5f, (next() - 0.5f) * 36.0f);
        // Doubling, rounding and halving snaps to the 0.5 m grid: 3.37 becomes 6.74, then 7, then
        // 3.5.
        if (spot % 3 == 0) centre = btVector3(std::round(centre.x() * 2.0f) * 0.5f, 0.5f, std::round(centre.z() * 2.0f) * 0.5f);
        // The margin has to contain every ray cast below. A start lies at most 0.75 from the
        // centre along an axis and a ray is shorter than 1.2, which adds up to less than 1.95. A
        // ray leaving the box could meet triangles that were not gathered.
        const btVector3 grow(2, 2, 2);
        const int count = shape.GatherRayLeaves(centre - grow, centre + grow, kept);
        ASSERT_GE(count, 0) << "spot " << spot;
        for (int ray = 0; ray < 40; ++ray) {
            btVector3 from = centre + btVector3((next() - 0.5f) * 1.5f, (next() - 0.5f) * 0.5f, (next() - 0.5f) * 1.5f);
            if (ray % 4 == 0) from = centre;
            btVector3 direction((next() - 0.5f) * 0.6f, -1.0f, (next() - 0.5f) * 0.6f);
            if (ray % 5 == 0) direction = btVector3(0, -1, 0);
            const btVector3 to = from + direction.normalized() * (0.3f + next() * 0.9f);
            TriangleMeshShape::RayHit full;
            TriangleMeshShape::RayHit fast;
            const bool fullFound = shape.Raycast(from, to, false, full);
            const bool fastFound = shape.RaycastLeaves(from, to, false, kept, 0, count, fast);
            ASSERT_EQ(fastFound, fullFound) << "spot " << spot << ", ray " << ray;
            // Without a hit there is no triangle, fraction or normal to compare.
            if (!fullFound) continue;
            ++hitsSeen;
            ASSERT_EQ(fast.triangleIndex, full.triangleIndex) << "spot " << spot << ", ray " << ray;
            // Exact equality is intended: a tolerance would hide a kept triangle being computed in
            // a different way from the full walk.
            ASSERT_EQ(fast.fraction, full.fraction) << "spot " << spot << ", ray " << ray;
            ASSERT_EQ(fast.normal, full.normal) << "spot " << spot << ", ray " << ray;
        }
    }
    // Out of 12000 rays enough must hit, or the test could pass by agreeing on misses.
    EXPECT_GT(hitsSeen, 5000);
}

// A wheel's ray keeps the static colliders around it between steps; whatever happens to the
// scene, it must find exactly what a full walk finds, in the same order.
TEST_F(PhysicsSceneTest, ARayWithKeptCandidatesFindsWhatAFullWalkFinds) {
    // Overlapping road tiles at slightly different heights, walls of boxes, a moving box.
    for (int x = -6; x <= 6; ++x) {
        for (int z = -6; z <= 6; ++z) {
            // Tiles 3.2 m wide stand 2.5 m apart, so neighbours overlap by 0.7 m and one ray can
            // meet several. The remainder can be negative in C++, so the heights run from -0.04 to
            // 0.04.
            TriangleMesh tile = FlatSquare(1.6f, 0.01f * static_cast<float>((x * 7 + z * 3) % 5));
            for (Vector3& vertex : tile.vertices) vertex = vertex + Vector3(2.5f * static_cast<float>(x), 0, 2.5f * static_cast<float>(z));
            scene.CreateMesh(std::move(tile))->SetLayer(3);
        }
        Box({2.5f * static_cast<float>(x), 0.2f, 9.0f}, {1, 1, 1}, 3);
    }
    // Where the ray jumps to, more colliders than a wheel keeps.
    for (int i = 0; i < PhysicsScene::RayCandidates::Capacity + 8; ++i) {
        // Exceeding the capacity must not lose hits. Boxes 0 to 9 all lie under the jump point, as
        // 0.03 * 9 = 0.27 is within their half width of 0.3, so the eight hit slots fill up too
        // and the same oldest colliders must remain.
        Box({-12.0f + 0.03f * static_cast<float>(i), -0.2f + 0.01f * static_cast<float>(i), -12.0f}, {0.6f, 0.6f, 0.6f}, 3);
    }
    BoxCollider& mover = Box({0, 0.1f, 0}, {1, 0.4f, 1}, 3);
    // A moving collider cannot be answered from the kept static ones, so it has to be found afresh
    // at each step.
    mover.SetDynamic(true);

    // Lives across all the steps on purpose: reuse after movement, additions and removals is what
    // is being tested.
    PhysicsScene::RayCandidates candidates;
    // Four wheels around the ray share one set, kept for all of them before they cast.
    PhysicsScene::RayCandidates shared;
    const Vector3 wheels[] = {{0.8f, 0, 1.3f}, {-0.8f, 0, 1.3f}, {0.8f, 0, -1.3f}, {-0.8f, 0, -1.3f}};
    std::array<RaycastHit, 8> kept;
    BoxCollider* added = nullptr;
    for (int step = 0; step < 600; ++step) {
        const float t = static_cast<float>(step) * 0.05f;
        // A wheel driving a loop, and now and then a jump far away.
        Vector3 origin(7.0f * std::sin(t * 0.3f), 0.35f, 7.0f * std::cos(t * 0.2f) + 2.0f);
        if (step % 97 == 0) origin = Vector3(-12.0f, 0.35f, -12.0f);
        // The mover is 1 m wide and only 0.3 m to the side, with its top at 0.3, so it is under
        // the ray at each step.
        mover.SetPose({origin.x + 0.3f, 0.1f, origin.z}, Quaternion::Identity());
        // The new box lies under the ray at once, so a set kept on an earlier step has to notice
        // that the scene has changed.
        if (step == 200) added = &Box({origin.x, 0.05f, origin.z + 0.5f}, {3, 0.1f, 3}, 3);
        // After this the kept set must not return the destroyed collider, nor touch it.
        if (step == 400) scene.Destroy(*added);

        // The query without candidates gives the reference answer; it writes to its own buffer so
        // that both results can be compared.
        const int full = scene.Raycast(origin, Vector3::Down(), hits, 0.4f, 1u << 3, QueryTriggerInteraction::Ignore);
        const int fast = scene.Raycast(origin, Vector3::Down(), kept, 0.4f, 1u << 3, QueryTriggerInteraction::Ignore, candidates);
        ASSERT_EQ(fast, full) << "step " << step;
        for (int i = 0; i < full; ++i) {
            const auto index = static_cast<std::size_t>(i);
            ASSERT_EQ(kept[index].collider, hits[index].collider) << "step " << step << ", hit " << i;
            ASSERT_EQ(kept[index].distance, hits[index].distance) << "step " << step << ", hit " << i;
        }

        // The box spans the four wheel positions and the 0.4 m their rays go down, so each ray
        // below stays inside it. The origin moves at each step, so the set has to be renewed
        // before the wheels cast.
        scene.KeepRayCandidates(origin + Vector3(-0.8f, -0.4f, -1.3f), origin + Vector3(0.8f, 0, 1.3f), 1u << 3, shared);
        for (const Vector3 wheel : wheels) {
            const int alone = scene.Raycast(origin + wheel, Vector3::Down(), hits, 0.4f, 1u << 3, QueryTriggerInteraction::Ignore);
            const int together =
                scene.Raycast(origin + wheel, Vector3::Down(), kept, 0.4f, 1u << 3, QueryTriggerInteraction::Ignore, shared);
            ASSERT_EQ(together, alone) << "step " << step;
            for (int i = 0; i < alone; ++i) {
                const auto index = static_cast<std::size_t>(i);
                ASSERT_EQ(kept[index].collider, hits[index].collider) << "step " << step << ", hit " << i;
                ASSERT_EQ(kept[index].distance, hits[index].distance) << "step " << step << ", hit " << i;
                ASSERT_EQ(kept[index].normal, hits[index].normal) << "step " << step << ", hit " << i;
            }
        }
    }
}

// A car's sphere keeps the static colliders around it and tries the wheels' kept triangles
// first; whatever happens to the scene, it must find exactly what a plain query finds.
TEST_F(PhysicsSceneTest, ASphereWithKeptCandidatesFindsWhatAPlainQueryFinds) {
    std::vector<MeshCollider*> tiles;
    for (int x = -6; x <= 6; ++x) {
        for (int z = -6; z <= 6; ++z) {
            // The heights are spread over -1.2 to 1.2, so that the small sphere touches few tiles
            // or none while the large one reaches many.
            TriangleMesh tile = FlatSquare(1.6f, 0.3f * static_cast<float>((x * 7 + z * 3) % 5));
            for (Vector3& vertex : tile.vertices) vertex = vertex + Vector3(2.5f * static_cast<float>(x), 0, 2.5f * static_cast<float>(z));
            // The pointers are kept so that one tile can be moved later on.
            tiles.push_back(scene.CreateMesh(std::move(tile)));
            tiles.back()->SetLayer(3);
        }
        Box({2.5f * static_cast<float>(x), 0.2f, 9.0f}, {1, 1, 1}, 3);
    }
    BoxCollider& trigger = Box({0, 0.5f, 4}, {2, 2, 2}, 3);
    // The queries below follow the scene's global setting, which includes triggers by default, so
    // the kept path has to return this box as well.
    trigger.SetTrigger(true);
    // Seen from (30, 5, 30): one triangle among the kept ones but just outside the sphere, the
    // other within the sphere but not kept, so that only the mesh's full walk finds it.
    TriangleMesh pair;
    // From (30, 5, 30) the first triangle is sqrt(2.6² + 3² + 3.1²), about 5.04, away and the
    // second 4.5. At radius 5 the mesh must be found through the second one only; at radius 0.5
    // not at all.
    pair.vertices = {{32.6f, 2, 33.1f}, {32.6f, 2, 33.15f}, {32.65f, 2, 33.1f}, {34.5f, 5, 30}, {34.5f, 5, 30.05f}, {34.55f, 5, 30}};
    pair.triangles = {0, 1, 2, 3, 4, 5};
    scene.CreateMesh(std::move(pair))->SetLayer(3);

    PhysicsScene::RayCandidates ground;
    PhysicsScene::SphereCandidates around;
    std::array<Collider*, 64> plain{};
    std::array<Collider*, 64> kept{};
    BoxCollider* added = nullptr;
    for (int step = 0; step < 600; ++step) {
        const float t = static_cast<float>(step) * 0.05f;
        Vector3 center(9.0f * std::sin(t * 0.3f), 0.8f, 9.0f * std::cos(t * 0.2f));
        if (step % 97 == 0) center = Vector3(-14.0f, 3.0f, 14.0f);
        // Step 0 meets both conditions and this later line wins, so the sets are first filled at
        // the special triangle pair.
        if (step % 89 == 0) center = Vector3(30, 5, 30);
        // Index 84 is 6 * 13 + 6, the tile at x = 0 and z = 0. Moving a static collider makes its
        // kept bounds and triangles out of date.
        if (step == 150) tiles[84]->SetPose({0.4f, 0.2f, 0}, Quaternion::Euler(0, 10, 0));
        if (step == 200) added = &Box({center.x, 0.05f, center.z + 0.5f}, {3, 0.1f, 3}, 3);
        if (step == 400) scene.Destroy(*added);
        // Only the ground set is renewed here. The sphere's own set is handed to the query and has
        // to be kept up to date there.
        scene.KeepRayCandidates(center + Vector3(-0.8f, -1.2f, -1.3f), center + Vector3(0.8f, 0, 1.3f), 1u << 3, ground);

        // Both radii use the same sphere set in turn, so a set gathered for 0.5 must not be taken
        // as complete for 5.
        for (const float radius : {0.5f, 5.0f}) {
            const int expected = scene.OverlapSphere(center, radius, plain, 1u << 3);
            const int found = scene.OverlapSphere(center, radius, kept, 1u << 3, QueryTriggerInteraction::UseGlobal, around, ground);
            ASSERT_EQ(found, expected) << "step " << step << ", radius " << radius;
            for (int i = 0; i < expected; ++i) {
                ASSERT_EQ(kept[static_cast<std::size_t>(i)], plain[static_cast<std::size_t>(i)]) << "step " << step << ", collider " << i;
            }
        }
    }
}

TEST_F(PhysicsSceneTest, LayerMasksAndTriggerSettingsFilterEveryQuery) {
    Box({0, 0, 5}, {1, 1, 1}, 12);
    BoxCollider& trigger = Box({0, 0, 8}, {1, 1, 1}, 13);
    trigger.SetTrigger(true);
    // The mask has one bit per layer, so a shift by 12 selects layer 12 alone.
    EXPECT_EQ(scene.Raycast(Vector3::Zero(), Vector3::Forward(), hits, 100.0f, 1u << 12), 1);
    EXPECT_EQ(scene.Raycast(Vector3::Zero(), Vector3::Forward(), hits, 100.0f, 1u << 14), 0);
    EXPECT_EQ(scene.Raycast(Vector3::Zero(), Vector3::Forward(), hits, 100.0f, 1u << 13), 1) << "triggers seen by default";
    EXPECT_EQ(scene.Raycast(Vector3::Zero(), Vector3::Forward(), hits, 100.0f, 1u << 13, QueryTriggerInteraction::Ignore), 0);
    // The global setting decides only when the query does not: the default argument now skips the
    // trigger, while an explicit Collide still finds it.
    scene.SetQueriesHitTriggers(false);
    EXPECT_EQ(scene.Raycast(Vector3::Zero(), Vector3::Forward(), hits, 100.0f, 1u << 13), 0);
    EXPECT_EQ(scene.Raycast(Vector3::Zero(), Vector3::Forward(), hits, 100.0f, 1u << 13, QueryTriggerInteraction::Collide), 1);
    // The sphere spans z = 3 to 9 and touches both boxes; the mask leaves one.
    EXPECT_EQ(scene.OverlapSphere({0, 0, 6}, 3.0f, colliders, 1u << 12), 1);
    EXPECT_EQ(scene.OverlapBox({0, 0, 6}, {3, 3, 3}, colliders, Quaternion::Identity(), 1u << 14), 0);
    EXPECT_EQ(scene.BoxCast(Vector3::Zero(), {0.1f, 0.1f, 0.1f}, Vector3::Forward(), hits, Quaternion::Identity(), 100.0f,
                            (1u << 12) | (1u << 13), QueryTriggerInteraction::Collide),
              2);
    // Shares its layer with the box at z = 5, so only the last argument can tell the two apart.
    BoxCollider& own = Box({0, 0, 6}, {1, 1, 1}, 12);
    ASSERT_EQ(scene.OverlapBox({0, 0, 6}, {3, 3, 3}, colliders, Quaternion::Identity(), 1u << 12, QueryTriggerInteraction::Ignore, &own), 1)
        << "the excepted collider is left out, the other kept";
    EXPECT_NE(colliders[0], &own);
}

TEST_F(PhysicsSceneTest, CollidersAreFoundWhateverTheirLayerOrMotionWasWhenTheyWereMade) {
    BoxCollider& box = scene.CreateBox(Vector3::Zero(), Vector3::One());
    box.SetPose({0, 0, 5}, Quaternion::Identity());
    // The layer changes after the collider has entered the scene, so the scene has to refile it,
    // or a search by the new layer would miss it.
    box.SetLayer(20);
    EXPECT_EQ(scene.Raycast(Vector3::Zero(), Vector3::Forward(), hits, 100.0f, 1u << 20), 1);
    box.SetDynamic(true);
    EXPECT_EQ(scene.Raycast(Vector3::Zero(), Vector3::Forward(), hits, 100.0f, 1u << 20), 1);
    // The old place must be empty and the new one occupied: the ray would still hit at 4.5 if the
    // bounds had stayed behind.
    box.SetPose({0, 0, 50}, Quaternion::Identity());
    EXPECT_EQ(scene.Raycast(Vector3::Zero(), Vector3::Forward(), hits, 20.0f, 1u << 20), 0);
    EXPECT_EQ(scene.OverlapSphere({0, 0, 50}, 1.0f, colliders, 1u << 20), 1);
    box.SetDynamic(false);
    box.SetLayer(3);
    EXPECT_EQ(scene.OverlapSphere({0, 0, 50}, 1.0f, colliders, 1u << 3), 1);
    EXPECT_EQ(scene.OverlapSphere({0, 0, 50}, 1.0f, colliders, 1u << 20), 0);

    // A neighbour on the same layer stays found whatever the first one does.
    Box({0, 0, 52}, Vector3::One(), 3);
    // The sphere spans z = 49.4 to 52.6 and touches both boxes, so the count is 2 while both are
    // on layer 3 and 1 when the first has left it.
    const auto layerThree = [&] { return scene.OverlapSphere({0, 0, 51}, 1.6f, colliders, 1u << 3); };
    box.SetLayer(4);
    EXPECT_EQ(layerThree(), 1);
    box.SetLayer(3);
    box.SetDynamic(true);
    EXPECT_EQ(layerThree(), 2);
    box.SetLayer(4);
    EXPECT_EQ(layerThree(), 1);
    // The box is destroyed while dynamic and on layer 4. The neighbour on layer 3 has to survive
    // that removal.
    scene.Destroy(box);
    EXPECT_EQ(layerThree(), 1);
}

TEST_F(PhysicsSceneTest, LayersOutsideTheMaskRangeAreRefused) {
    QuietLog log;
    BoxCollider& box = Box(Vector3::Zero(), Vector3::One(), 5);
    // A mask has bits 0 to 31, so neither 32 nor -1 can be selected by any query. A refused call
    // keeps the old layer and logs one line.
    box.SetLayer(32);
    box.SetLayer(-1);
    EXPECT_EQ(box.Layer(), 5);
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST_F(PhysicsSceneTest, SphereOverlapsBoxesAndMeshesUpToItsSurface) {
    BoxCollider& box = Box({3, 0, 0}, {2, 2, 2});  // nearest face at x = 2
    MeshCollider* road = scene.CreateMesh(FlatSquare(1.0f, -2.0f));
    ASSERT_NE(road, nullptr);
    // The box face and the road are both exactly 2 away, and touching counts as overlapping. At
    // 1.99 both are lost.
    ASSERT_EQ(scene.OverlapSphere(Vector3::Zero(), 2.0f, colliders), 2);
    EXPECT_EQ(colliders[0], &box);
    EXPECT_EQ(colliders[1], road);
    EXPECT_EQ(scene.OverlapSphere(Vector3::Zero(), 1.99f, colliders), 0);
    // The mesh's corner (1, -2, 1) lies sqrt(4.5) from the centre.
    EXPECT_EQ(scene.OverlapSphere({1.5f, 0, 1.5f}, 2.13f, colliders), 2);
    // The square root of 4.5 is about 2.1213, so 2.12 just misses the road. The box, about 0.71
    // away, is still found.
    EXPECT_EQ(scene.OverlapSphere({1.5f, 0, 1.5f}, 2.12f, colliders), 1);
}

TEST_F(PhysicsSceneTest, OrientedBoxOverlapTestsEverySeparatingAxis) {
    Box({0, 0, 0}, {2, 2, 2});
    // A box turned 45 degrees about Y reaches sqrt(2) along X.
    const Quaternion turned = Quaternion::Euler(0, 45, 0);
    // The fixed box ends at x = 1. The turned one starts at 2.4 - 1.414 = 0.986 and overlaps,
    // while from 2.45 it starts at 1.036 and does not.
    EXPECT_EQ(scene.OverlapBox({2.4f, 0, 0}, {1, 1, 1}, colliders, turned), 1);
    EXPECT_EQ(scene.OverlapBox({2.45f, 0, 0}, {1, 1, 1}, colliders, turned), 0);
    // Separated only along an edge-edge axis.
    const Quaternion tilted = Quaternion::Euler(45, 45, 0);
    EXPECT_EQ(scene.OverlapBox({1.6f, 1.6f, 0}, {0.5f, 0.5f, 0.5f}, colliders, tilted), 0);
    EXPECT_EQ(scene.OverlapBox({1.3f, 1.3f, 0}, {0.5f, 0.5f, 0.5f}, colliders, tilted), 1);
}

TEST_F(PhysicsSceneTest, OrientedBoxOverlapsMeshTriangles) {
    MeshCollider* road = scene.CreateMesh(FlatSquare(2.0f));
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(scene.OverlapBox({0, 0.4f, 0}, {0.5f, 0.5f, 0.5f}, colliders), 1);
    EXPECT_EQ(scene.OverlapBox({0, 0.6f, 0}, {0.5f, 0.5f, 0.5f}, colliders), 0);
    // At this height the level box hangs 0.1 above the road. Turned by 45 degrees its lowest edge
    // reaches 0.707 down, past the 0.6 available.
    EXPECT_EQ(scene.OverlapBox({0, 0.6f, 0}, {0.5f, 0.5f, 0.5f}, colliders, Quaternion::Euler(0, 0, 45)), 1);
}

TEST_F(PhysicsSceneTest, BoxSweepFindsTheFirstContactAndTheMiddleOfTheTouchingFaces) {
    BoxCollider& wall = Box({0, 0, 10}, {4, 4, 1});  // near face at z = 9.5
    ASSERT_EQ(scene.BoxCast({0, 0, 0}, {1, 0.5f, 2}, Vector3::Forward(), hits), 1);
    EXPECT_EQ(hits[0].collider, &wall);
    // The moving box reaches 2 ahead of its centre, so it travels 9.5 - 2 = 7.5.
    EXPECT_NEAR(hits[0].distance, 7.5f, Tolerance);
    ExpectNear(hits[0].normal, Vector3::Back());
    ExpectNear(hits[0].point, {0, 0, 9.5f});
    // Half over the wall's edge: the middle of the overlap of the two faces.
    ASSERT_EQ(scene.BoxCast({2, 0, 0}, {1, 0.5f, 2}, Vector3::Forward(), hits), 1);
    // The moving face covers x from 1 to 3 and the wall ends at 2. They share 1 to 2, whose middle
    // is 1.5.
    ExpectNear(hits[0].point, {1.5f, 0, 9.5f});
    // A corner first.
    ASSERT_EQ(scene.BoxCast({0, 0, 0}, {1, 0.5f, 1}, Vector3::Forward(), hits, Quaternion::Euler(0, 45, 0)), 1);
    // Turned by 45 degrees the box leads with an edge sqrt(2) ahead of its centre, so it touches
    // that much earlier.
    EXPECT_NEAR(hits[0].distance, 9.5f - std::sqrt(2.0f), 1e-4f);
    ExpectNear(hits[0].point, {0, 0, 9.5f}, 1e-4f);
}

TEST_F(PhysicsSceneTest, BoxSweepAgainstMeshLandsOnTheRoad) {
    MeshCollider* road = scene.CreateMesh(FlatSquare(10.0f));
    ASSERT_NE(road, nullptr);
    ASSERT_EQ(scene.BoxCast({1, 3, 2}, {1, 0.5f, 2}, Vector3::Down(), hits, Quaternion::Identity(), 5.0f), 1);
    EXPECT_EQ(hits[0].collider, road);
    EXPECT_NEAR(hits[0].distance, 2.5f, Tolerance);
    ExpectNear(hits[0].normal, Vector3::Up());
    // The box comes down across the diagonal of the square and touches both triangles. The point
    // must be the middle of the whole contact, not of the part on one triangle.
    ExpectNear(hits[0].point, {1, 0, 2}, 1e-4f);
}

TEST_F(PhysicsSceneTest, BoxSweepReportsCollidersOverlappingAtTheStartAtTheZeroPoint) {
    BoxCollider& under = Box({0, 0, 0}, {2, 2, 2});
    BoxCollider& ahead = Box({0, 0, 6}, {2, 2, 2});
    MeshCollider* road = scene.CreateMesh(FlatSquare(5.0f, -0.3f));
    // The box spans y from -0.5 to 1.5, so at the start it already overlaps the lower box and the
    // road at -0.3.
    ASSERT_EQ(scene.BoxCast({0, 0.5f, 0}, {0.5f, 1, 0.5f}, Vector3::Forward(), hits), 3);
    EXPECT_EQ(hits[0].collider, &under);
    // An overlap at the start has no contact point: it reports the origin, distance 0 and a normal
    // against the sweep. A caller should recognise it by the distance, since the point is not a
    // real position.
    EXPECT_EQ(hits[0].point, Vector3::Zero());
    EXPECT_EQ(hits[0].distance, 0.0f);
    ExpectNear(hits[0].normal, Vector3::Back());
    EXPECT_EQ(hits[1].collider, &ahead);
    EXPECT_NEAR(hits[1].distance, 4.5f, Tolerance);
    // The road comes last although its distance is 0, because the order is that of creation here
    // too.
    EXPECT_EQ(hits[2].collider, road);
    EXPECT_EQ(hits[2].point, Vector3::Zero());
    EXPECT_EQ(scene.BoxCast({0, 0.5f, 0}, {0.5f, 1, 0.5f}, Vector3::Zero(), hits), 0) << "no direction";
}

TEST_F(PhysicsSceneTest, PenetrationBetweenBoxesIsTheShortestSeparatingMove) {
    BoxCollider& a = Box(Vector3::Zero(), {2, 2, 2});
    BoxCollider& b = Box(Vector3::Zero(), {2, 2, 2});
    Vector3 direction;
    float distance = 0.0f;
    // The poses come from the arguments, not from the colliders, which both stand at the origin.
    // The boxes overlap by 1.7 along x, 0.3 along y and 1.9 along z, so the shortest way out is
    // 0.3 along y.
    ASSERT_TRUE(PhysicsScene::ComputePenetration(a, {0.3f, 1.7f, 0.1f}, Quaternion::Identity(), b, Vector3::Zero(), Quaternion::Identity(),
                                                 direction, distance));
    ExpectNear(direction, Vector3::Up());
    EXPECT_NEAR(distance, 0.3f, Tolerance);
    ASSERT_TRUE(PhysicsScene::ComputePenetration(b, Vector3::Zero(), Quaternion::Identity(), a, {0.3f, 1.7f, 0.1f}, Quaternion::Identity(),
                                                 direction, distance));
    // The direction moves the first collider out of the second, so swapping the two reverses it.
    ExpectNear(direction, Vector3::Down());
    EXPECT_FALSE(PhysicsScene::ComputePenetration(a, {0, 2, 0}, Quaternion::Identity(), b, Vector3::Zero(), Quaternion::Identity(),
                                                  direction, distance))
        << "touching is not penetrating";
    // A corner pushed into a face.
    ASSERT_TRUE(PhysicsScene::ComputePenetration(a, {2.3f, 0, 0}, Quaternion::Euler(0, 45, 0), b, Vector3::Zero(), Quaternion::Identity(),
                                                 direction, distance));
    ExpectNear(direction, Vector3::Right(), 1e-4f);
    // The turned corner reaches back to 2.3 - sqrt(2) and the face is at 1, which leaves a depth
    // of about 0.114.
    EXPECT_NEAR(distance, std::sqrt(2.0f) + 1.0f - 2.3f, 1e-4f);
}

TEST_F(PhysicsSceneTest, BoxSinkingIntoTheRoadIsPushedOutByItsDepth) {
    BoxCollider& car = scene.CreateBox({0, 0.8f, 0}, {2, 1, 4});
    MeshCollider* road = scene.CreateMesh(FlatSquare(10.0f));
    ASSERT_NE(road, nullptr);
    Vector3 direction;
    float distance = 0.0f;
    // The box's bottom at local 0.3: an origin at -0.32 sinks it 0.02 m.
    ASSERT_TRUE(PhysicsScene::ComputePenetration(*road, Vector3::Zero(), Quaternion::Identity(), car, {1, -0.32f, 2},
                                                 Quaternion::Identity(), direction, distance));
    // The road is the first argument, so the move given is the road's, downwards, although it is
    // the car that sank.
    ExpectNear(direction, Vector3::Down());
    EXPECT_NEAR(distance, 0.02f, 1e-6f);
    ASSERT_TRUE(PhysicsScene::ComputePenetration(car, {1, -0.32f, 2}, Quaternion::Identity(), *road, Vector3::Zero(),
                                                 Quaternion::Identity(), direction, distance));
    ExpectNear(direction, Vector3::Up());
    // At -0.29 the bottom is 0.01 above the road, so there is nothing to push out.
    EXPECT_FALSE(PhysicsScene::ComputePenetration(car, {1, -0.29f, 2}, Quaternion::Identity(), *road, Vector3::Zero(),
                                                  Quaternion::Identity(), direction, distance));
    // The road asked about at another pose: raised by 1 m, the same box sinks 1.02 m... from below
    // the nearer way out is down.
    ASSERT_TRUE(PhysicsScene::ComputePenetration(car, {1, 0.68f, 2}, Quaternion::Identity(), *road, {0, 1, 0}, Quaternion::Identity(),
                                                 direction, distance));
    // The box's bottom is at 0.68 + 0.3 = 0.98 and the road at 1, so the way out is 0.02 up.
    ExpectNear(direction, Vector3::Up());
    EXPECT_NEAR(distance, 0.02f, 1e-5f);
}

// Records the trigger events in the order they arrive and can destroy a chosen collider from
// within the callback, while the scene is still reporting. The recorded pointers are only
// compared, since the collider behind one may be gone.
class RecordingTriggerListener : public ITriggerListener {
public:
    void OnTrigger(TriggerPhase phase, Collider& trigger, Collider& other) override {
        events.push_back({phase, &trigger, &other});
        // The event is recorded first, so the Enter that sets off the destruction is still in the
        // list. The pointer is not cleared here, so a test has to reset it before another Enter
        // can arrive.
        if (destroyOnEnter != nullptr && phase == TriggerPhase::Enter) trigger.Scene().Destroy(*destroyOnEnter);
    }
    struct Event {
        TriggerPhase phase;
        Collider* trigger;
        Collider* other;
        // Lets whole lists of events be compared, order included.
        bool operator==(const Event&) const = default;
    };
    std::vector<Event> events;
    Collider* destroyOnEnter = nullptr;
};

TEST_F(PhysicsSceneTest, TriggersReportEnterStayAndExitOncePerStep) {
    RecordingTriggerListener listener;
    scene.SetTriggerListener(&listener);
    BoxCollider& gate = Box({0, 0, 10}, {10, 4, 1});
    gate.SetTrigger(true);
    Box({0, 0, 10}, {1, 1, 1});  // a static collider inside the gate is not reported
    BoxCollider& car = Box({0, 0, 0}, {2, 1, 4});
    car.SetDynamic(true);
    using P = TriggerPhase;
    // The gate spans z = 9.5 to 10.5 and the car reaches 2 either way. At 8 its front is at 10 and
    // inside, at 12 its back is at 10 and still inside, and at 20 it is clear.
    for (float z : {5.0f, 8.0f, 9.0f, 12.0f, 20.0f, 21.0f}) {
        car.SetPose({0, 0, z}, Quaternion::Identity());
        scene.UpdateTriggers();
    }
    // Enter at 8, Stay at 9 and 12, Exit at 20; nothing at 5 and 21.
    ASSERT_EQ(listener.events.size(), 4u);
    EXPECT_EQ(listener.events[0], (RecordingTriggerListener::Event{P::Enter, &gate, &car}));
    EXPECT_EQ(listener.events[1], (RecordingTriggerListener::Event{P::Stay, &gate, &car}));
    EXPECT_EQ(listener.events[2], (RecordingTriggerListener::Event{P::Stay, &gate, &car}));
    EXPECT_EQ(listener.events[3], (RecordingTriggerListener::Event{P::Exit, &gate, &car}));
}

// The steps keep their lists of triggers and moving colliders: each change between steps
// must reach them.
TEST_F(PhysicsSceneTest, TriggerPairsFollowCollidersThatChangeKindComeOrGo) {
    RecordingTriggerListener listener;
    scene.SetTriggerListener(&listener);
    BoxCollider& gate = Box({0, 0, 0}, {4, 4, 4});
    BoxCollider& car = Box({0, 0, 0}, {1, 1, 1});
    car.SetDynamic(true);
    using P = TriggerPhase;
    using E = RecordingTriggerListener::Event;
    scene.UpdateTriggers();
    EXPECT_TRUE(listener.events.empty()) << "no trigger yet";
    gate.SetTrigger(true);
    scene.UpdateTriggers();
    // Nothing has moved, but a pair needs a moving collider, so turning the car static ends it
    // with an Exit.
    car.SetDynamic(false);
    scene.UpdateTriggers();
    car.SetDynamic(true);
    scene.UpdateTriggers();
    // Likewise the gate stops being a trigger while the car is still inside, and the pair ends
    // with an Exit.
    gate.SetTrigger(false);
    scene.UpdateTriggers();
    BoxCollider& late = Box({0, 0, 0}, {4, 4, 4});
    late.SetTrigger(true);
    scene.UpdateTriggers();
    // Destroying a trigger ends its pair silently: the step that follows adds no event.
    scene.Destroy(late);
    scene.UpdateTriggers();
    BoxCollider& lateCar = Box({0, 0, 0}, {1, 1, 1});
    lateCar.SetDynamic(true);
    // The gate becomes a trigger again with two cars inside, so one step reports two Enters, in
    // the order the cars were created.
    gate.SetTrigger(true);
    scene.UpdateTriggers();
    // Eight steps give seven events: the first step and the one after the destruction give none,
    // the last gives two.
    const std::vector<E> expected{{P::Enter, &gate, &car}, {P::Exit, &gate, &car},  {P::Enter, &gate, &car},    {P::Exit, &gate, &car},
                                  {P::Enter, &late, &car}, {P::Enter, &gate, &car}, {P::Enter, &gate, &lateCar}};
    EXPECT_EQ(listener.events, expected);
}

TEST_F(PhysicsSceneTest, ColliderDestroyedDuringTriggerReportingIsGoneAfterTheStep) {
    RecordingTriggerListener listener;
    scene.SetTriggerListener(&listener);
    BoxCollider& first = Box({0, 0, 0}, {4, 4, 4});
    first.SetTrigger(true);
    BoxCollider& second = Box({0, 0, 0}, {4, 4, 4});
    second.SetTrigger(true);
    BoxCollider& car = Box({0, 0, 0}, {1, 1, 1});
    car.SetDynamic(true);
    // The car is destroyed by its own first Enter, while its pair with the second trigger is still
    // to be reported.
    listener.destroyOnEnter = &car;
    scene.UpdateTriggers();
    // Two static triggers make no pair; the car's second pair is not reported once it is doomed.
    ASSERT_EQ(listener.events.size(), 1u);
    EXPECT_EQ(listener.events[0], (RecordingTriggerListener::Event{TriggerPhase::Enter, &first, &car}));
    // Of the three colliders the two triggers remain once the step has returned.
    EXPECT_EQ(scene.ColliderCount(), 2);
    // The car no longer exists, so the listener must not try to destroy it again.
    listener.destroyOnEnter = nullptr;
    scene.UpdateTriggers();
    EXPECT_EQ(listener.events.size(), 1u) << "no exit for a destroyed collider";
    (void)second;
}

TEST_F(PhysicsSceneTest, RefusesNonFinitePosesAndMalformedMeshes) {
    QuietLog log;
    BoxCollider& box = Box({1, 2, 3}, Vector3::One());
    const float inf = std::numeric_limits<float>::infinity();
    box.SetPose({inf, 0, 0}, Quaternion::Identity());
    // A quaternion of length zero cannot be normalised to a rotation, so the whole pose is refused
    // and the position stays as it was.
    box.SetPose(Vector3::Zero(), Quaternion(0, 0, 0, 0));
    EXPECT_EQ(box.Position(), Vector3(1, 2, 3));
    TriangleMesh broken = FlatSquare(1.0f);
    // The square has four vertices, so index 7 points past them; the index count is no longer a
    // multiple of three either.
    broken.triangles.push_back(7);
    EXPECT_EQ(scene.CreateMesh(broken), nullptr);
    broken = FlatSquare(1.0f);
    // Three texture coordinates for four vertices would leave one corner without any.
    broken.uvs.pop_back();
    EXPECT_EQ(scene.CreateMesh(broken), nullptr);
    EXPECT_EQ(scene.CreateMesh(TriangleMesh{}), nullptr);
    EXPECT_EQ(scene.CreateMesh(FlatSquare(1.0f), {inf, 0, 0}), nullptr);
    EXPECT_EQ(scene.CreateMesh(FlatSquare(1.0f), Vector3::Zero(), Quaternion(0, 0, 0, 0)), nullptr);
    // One line per refusal: two poses on the box, three malformed meshes and two meshes with a bad
    // starting pose. A refused mesh adds no collider, so the box remains alone.
    EXPECT_EQ(log.lines.size(), 7u);
    EXPECT_EQ(scene.ColliderCount(), 1);
}

}  // namespace
}  // namespace torvane::platform::engine
