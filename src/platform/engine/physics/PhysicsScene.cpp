/*
 * Owns a scene's colliders, answers rays, overlaps, box casts and penetration questions about
 * them, and reports when triggers begin, continue and stop overlapping. The tree queries share one
 * path: bad input returns 0, the broadphase tree proposes colliders by their bounds, layer and
 * trigger filters thin them, an exact test decides, and hits enter the caller's buffer in id
 * order. The tree holds raw collider pointers, so registering, moving and removing must keep the
 * leaves in step. UpdateTriggers compares the overlapping pairs of this call with those of the
 * last, and holds back removals while the listener runs.
 */
#include "platform/engine/physics/PhysicsScene.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/core/Prefetch.h"
#include "platform/engine/physics/BulletMath.h"
#include "platform/engine/physics/Narrowphase.h"

namespace torvane::platform::engine {

namespace {

// Rays and sweeps without an end stop here; no track is larger.
constexpr float MaxQueryDistance = 1.0e6f;
// Bounds are stored this much larger: a little for every collider, so that a ray grazing a
// bounding face still reaches the exact test, and more for dynamic ones, so that a car's small
// moves leave the tree untouched.
constexpr btScalar StaticBoundsMargin = btScalar(0.01);
constexpr btScalar DynamicBoundsMargin = btScalar(0.1);
constexpr float ShortRayLength = 10.0f;

// The layer must lie in 0 to 31, as a shift by 32 or more on a 32-bit value is undefined; layer 3
// gives 8.
unsigned LayerBit(int layer) { return 1u << static_cast<unsigned>(layer); }

bool OnLayer(const Collider& collider, std::uint32_t layerMask) {
    return ((layerMask >> static_cast<unsigned>(collider.Layer())) & 1u) != 0;
}

std::uint32_t IdOf(const Collider* collider) { return collider->Id(); }
std::uint32_t IdOf(const RaycastHit& hit) { return hit.collider->Id(); }

// Keeps results sorted by collider id; a full buffer drops the youngest collider.
template <typename T>
void InsertInOrder(std::span<T> results, int& count, const T& item) {
    const int capacity = static_cast<int>(results.size());
    const std::uint32_t id = IdOf(item);
    // Walks back from the end past larger ids. The kept set is then the lowest ids found, whatever
    // order the tree visits them in.
    int position = count;
    while (position > 0 && IdOf(results[static_cast<size_t>(position - 1)]) > id) --position;
    // A full buffer of ids 3 and 7 given 5 shifts nothing, overwrites 7 and keeps a count of 2.
    // Given 9, the position is 2, equal to the capacity, and the item is dropped.
    if (position >= capacity) return;
    const int last = count < capacity ? count : capacity - 1;
    for (int i = last; i > position; --i) results[static_cast<size_t>(i)] = results[static_cast<size_t>(i - 1)];
    results[static_cast<size_t>(position)] = item;
    if (count < capacity) ++count;
}

bool AnyTriangle(const MeshCollider& mesh, const btVector3& min, const btVector3& max, auto&& test) {
    return mesh.Shape().AnyTriangle(min, max, [&](const btVector3* corners, int) {
        const TriangleShape triangle{{corners[0], corners[1], corners[2]}};
        return test(triangle);
    });
}

bool BoxOverlapsCollider(const OrientedBox& box, const Collider& collider) {
    if (collider.Kind() == ColliderKind::Box) {
        return narrowphase::Overlap(box, static_cast<const BoxCollider&>(collider).WorldBox());
    }
    // A mesh is tested triangle by triangle, so a box wholly inside a closed mesh that reaches no
    // triangle does not overlap it.
    btVector3 min, max;
    box.Bounds(min, max);
    return AnyTriangle(static_cast<const MeshCollider&>(collider), min, max,
                       [&](const TriangleShape& triangle) { return narrowphase::Overlap(box, triangle); });
}

// The deepest triangle decides: the push that frees the box from the triangle it sinks into most.
bool BoxMeshPenetration(const OrientedBox& box, const MeshCollider& mesh, btVector3& direction, btScalar& depth) {
    btVector3 min, max;
    box.Bounds(min, max);
    bool found = false;
    // Starting at 0 with a strict comparison means that of two equal depths the first one visited
    // wins. The direction is written only along with a new depth, so it keeps its old value when
    // the result is false.
    depth = 0;
    mesh.Shape().ForEachTriangle(min, max, [&](const btVector3* corners, int) {
        const TriangleShape triangle{{corners[0], corners[1], corners[2]}};
        btVector3 d;
        btScalar delta;
        if (narrowphase::Penetration(box, triangle, d, delta) && delta > depth) {
            depth = delta;
            direction = d;
            found = true;
        }
    });
    return found;
}

}  // namespace

PhysicsScene::PhysicsScene() {
    _previousPairs.reserve(64);
    _currentPairs.reserve(64);
}

PhysicsScene::~PhysicsScene() = default;

// Puts a new collider into the tree and hands its ownership to the scene. The tree stores the raw
// pointer, which stays valid when _colliders grows because only the unique_ptr moves. Until _leaf
// is set here, ColliderMoved ignores the collider.
template <typename T>
T& PhysicsScene::Register(std::unique_ptr<T> collider) {
    T& result = *collider;
    btVector3 min, max;
    result.Bounds(min, max);
    const btVector3 margin(StaticBoundsMargin, StaticBoundsMargin, StaticBoundsMargin);
    result._leaf = _tree.Insert(min - margin, max + margin, &result, result.IsDynamic(), LayerBit(result.Layer()));
    _colliders.push_back(std::move(collider));
    _pairListsStale = true;
    return result;
}

// Boxes and meshes draw ids from one counter, so a smaller id means created earlier. The order of
// query results and the older and younger roles in CollectTriggerPairs rest on this.
BoxCollider& PhysicsScene::CreateBox(Vector3 center, Vector3 size) {
    return Register(std::unique_ptr<BoxCollider>(new BoxCollider(*this, _nextId++, center, size)));
}

MeshCollider* PhysicsScene::CreateMesh(TriangleMesh mesh, Vector3 position, Quaternion rotation) {
    return CreateMesh(PlacedMesh::Build(std::move(mesh), position, rotation));
}

MeshCollider* PhysicsScene::CreateMesh(std::shared_ptr<const PlacedMesh> placed) {
    if (placed == nullptr) return nullptr;
    return &Register(std::unique_ptr<MeshCollider>(new MeshCollider(*this, _nextId++, std::move(placed))));
}

// Ignores a collider of another scene. While triggers are being reported it only queues the
// collider, since Remove would erase from the pair lists that UpdateTriggers is walking and free
// objects the listener may still be using.
void PhysicsScene::Destroy(Collider& collider) {
    if (&collider.Scene() != this) return;
    if (_reportingTriggers) {
        // A collider destroyed twice by the listener must be queued once, or the second Remove
        // would work on freed memory.
        if (std::find(_pendingDestroy.begin(), _pendingDestroy.end(), &collider) == _pendingDestroy.end()) {
            _pendingDestroy.push_back(&collider);
        }
        return;
    }
    Remove(collider);
}

// Drops the collider's pairs first, so no Exit is reported for it later and no pair keeps a
// dangling pointer. Erasing it from _colliders destroys it, so the tree removal, which reads its
// leaf, motion and layer, has to come before that.
void PhysicsScene::Remove(Collider& collider) {
    const auto involves = [&](const TriggerPair& pair) { return pair.trigger == &collider || pair.other == &collider; };
    std::erase_if(_previousPairs, involves);
    std::erase_if(_currentPairs, involves);
    _tree.Remove(static_cast<BroadphaseTree::Leaf>(collider._leaf), collider.IsDynamic(), LayerBit(collider.Layer()));
    std::erase_if(_colliders, [&](const std::unique_ptr<Collider>& owned) { return owned.get() == &collider; });
    // The cached moving and trigger lists may still hold the freed pointer; the flag makes
    // CollectTriggerPairs rebuild them before using them.
    _pairListsStale = true;
}

// Expects the collider to report its new layer already, which is why the old one is passed in. A
// collider without a leaf needs nothing, as Register inserts it with the layer it has by then.
void PhysicsScene::LayerChanged(Collider& collider, int previousLayer) {
    if (collider._leaf != nullptr) _tree.ChangeLayer(collider.IsDynamic(), LayerBit(previousLayer), LayerBit(collider.Layer()));
}

void PhysicsScene::MotionChanged(Collider& collider) {
    _pairListsStale = true;
    // The collider moves to the other tree.
    const auto leaf = static_cast<BroadphaseTree::Leaf>(collider._leaf);
    // IsDynamic already gives the new state, so its negation names the tree the leaf was in.
    _tree.Remove(leaf, !collider.IsDynamic(), LayerBit(collider.Layer()));
    btVector3 min, max;
    collider.Bounds(min, max);
    const btScalar margin = collider.IsDynamic() ? DynamicBoundsMargin : StaticBoundsMargin;
    const btVector3 grown(margin, margin, margin);
    collider._leaf = _tree.Insert(min - grown, max + grown, &collider, collider.IsDynamic(), LayerBit(collider.Layer()));
}

void PhysicsScene::ColliderMoved(Collider& collider) {
    if (collider._leaf == nullptr) return;  // still being built
    btVector3 min, max;
    collider.Bounds(min, max);
    _tree.Update(static_cast<BroadphaseTree::Leaf>(collider._leaf), min, max,
                 collider.IsDynamic() ? DynamicBoundsMargin : StaticBoundsMargin, collider.IsDynamic());
}

bool PhysicsScene::SeesTriggers(QueryTriggerInteraction triggers) const {
    switch (triggers) {
        case QueryTriggerInteraction::Ignore: return false;
        case QueryTriggerInteraction::Collide: return true;
        case QueryTriggerInteraction::UseGlobal: break;
    }
    return _queriesHitTriggers;
}

int PhysicsScene::Raycast(Vector3 origin, Vector3 direction, std::span<RaycastHit> results, float maxDistance, std::uint32_t layerMask,
                          QueryTriggerInteraction triggers) {
    return RaycastWith(origin, direction, results, maxDistance, layerMask, triggers, nullptr);
}

int PhysicsScene::Raycast(Vector3 origin, Vector3 direction, std::span<RaycastHit> results, float maxDistance, std::uint32_t layerMask,
                          QueryTriggerInteraction triggers, RayCandidates& candidates) {
    return RaycastWith(origin, direction, results, maxDistance, layerMask, triggers, &candidates);
}

// Shared by both Raycast overloads; candidates is null for the plain one. Hits are ordered by
// collider id and not by distance, so a caller that wants the nearest must look through them all,
// and a full buffer can drop a nearer hit in favour of an older collider.
int PhysicsScene::RaycastWith(Vector3 origin, Vector3 direction, std::span<RaycastHit> results, float maxDistance, std::uint32_t layerMask,
                              QueryTriggerInteraction triggers, RayCandidates* candidates) {
    if (results.empty() || !IsFinite(origin) || !IsFinite(direction) || std::isnan(maxDistance)) return 0;
    const Vector3 unit = direction.Normalized();
    const float length = std::min(maxDistance, MaxQueryDistance);
    if (unit == Vector3::Zero() || !(length > 0.0f)) return 0;
    const bool seesTriggers = SeesTriggers(triggers);
    const btVector3 from = ToBullet(origin);
    const btVector3 dir = ToBullet(unit);
    const btVector3 to = from + dir * length;
    int count = 0;
    // candidate: the index of the collider among the kept ones, -1 when it is not kept.
    const auto visit = [&](void* data, int candidate) {
        Collider& collider = *static_cast<Collider*>(data);
        if (!OnLayer(collider, layerMask) || (collider.IsTrigger() && !seesTriggers)) return;
        RaycastHit hit;
        hit.collider = &collider;
        if (collider.Kind() == ColliderKind::Box) {
            btScalar distance;
            btVector3 normal;
            const auto& box = static_cast<const BoxCollider&>(collider).WorldBox();
            if (!narrowphase::RayBox(box, from, dir, length, distance, normal)) return;
            hit.distance = distance;
            hit.normal = FromBullet(normal);
        } else {
            const auto& mesh = static_cast<const MeshCollider&>(collider);
            TriangleMeshShape::RayHit meshHit;
            // The kept triangles are used only if they were gathered from this version of the
            // mesh. A count of 0 is still a valid answer, while a negative count or another
            // version sends the ray through the whole mesh.
            const RayCandidates::Range* kept = candidate >= 0 ? &candidates->_ranges[static_cast<std::size_t>(candidate)] : nullptr;
            const bool found =
                kept != nullptr && kept->count >= 0 && kept->version == mesh.Shape().Version()
                    ? mesh.Shape().RaycastLeaves(from, to, _queriesHitBackfaces, candidates->_triangles, kept->first, kept->count, meshHit)
                    : mesh.Shape().Raycast(from, to, _queriesHitBackfaces, meshHit);
            if (!found) return;
            // The mesh reports a fraction of the segment: 0.25 on a ray of length 8 is a distance
            // of 2.
            hit.distance = meshHit.fraction * length;
            hit.normal = FromBullet(meshHit.normal);
            hit.triangleIndex = meshHit.triangleIndex;
        }
        hit.point = origin + unit * hit.distance;
        if (collider.Kind() == ColliderKind::Mesh) {
            hit.textureCoord = static_cast<const MeshCollider&>(collider).TextureCoordAt(hit.triangleIndex, hit.point);
        }
        InsertInOrder(results, count, hit);
    };
    // The car's rays are short (wheels, one step of motion): their bounds pick the candidates
    // faster than a walk along the ray; long rays walk the tree along the ray.
    if (length <= ShortRayLength) {
        btVector3 min = from, max = from;
        min.setMin(to);
        max.setMax(to);
        // Candidates serve only short rays; a longer one passes -1 and tests whole meshes. The
        // gathered callback refills the triangle ranges so that they match the collider list,
        // index by index.
        if (candidates != nullptr) {
            const auto gathered = [&](const BroadphaseTree::StaticCandidates& colliders) { GatherMeshLeaves(colliders, *candidates); };
            _tree.QueryBounds(min, max, layerMask, candidates->_colliders, visit, gathered);
        } else {
            _tree.QueryBounds(min, max, layerMask, [&](void* data) { visit(data, -1); });
        }
    } else {
        _tree.QuerySegment(from, to, layerMask, [&](void* data) { visit(data, -1); });
    }
    return count;
}

// Kept meshes keep their triangles around the rays too, for the same box.
void PhysicsScene::GatherMeshLeaves(const BroadphaseTree::StaticCandidates& colliders, RayCandidates& candidates) {
    // Ranges are slices packed one after another in a shared triangle store: a mesh taking 12 and
    // the next taking 5 get first 0, count 12 and first 12, count 5, and 17 are kept in total.
    // Range i belongs to collider i, the index that visit receives as candidate.
    int used = 0;
    for (int i = 0; i < colliders.Count(); ++i) {
        RayCandidates::Range& range = candidates._ranges[static_cast<std::size_t>(i)];
        // Reset first, so that the slot of a box, or of a mesh that could not be gathered, does
        // not show an earlier collider's triangles.
        range = {};
        const Collider& collider = *static_cast<const Collider*>(colliders.Data(i));
        if (collider.Kind() != ColliderKind::Mesh) continue;
        const TriangleMeshShape& shape = static_cast<const MeshCollider&>(collider).Shape();
        const int taken = shape.GatherRayLeaves(colliders.Box().Mins(), colliders.Box().Maxs(), candidates._triangles, used);
        if (taken < 0) continue;
        range = {used, taken, shape.Version()};
        used += taken;
    }
    candidates._trianglesKept = used;
}

void PhysicsScene::RayCandidates::Prefetch() const {
    engine::Prefetch(_colliders);
    // A negative count is clamped to 0, as the cast to size_t would turn -1 into a huge length.
    PrefetchBytes(_ranges.data(), sizeof(Range) * static_cast<std::size_t>(std::max(_colliders.Count(), 0)));
    // Rays read the kept triangles' bounds in whole blocks.
    const auto kept = static_cast<std::size_t>(_trianglesKept + TriangleMeshShape::RayLeaves::Block);
    for (std::size_t axis = 0; axis < 3; ++axis) {
        PrefetchBytes(_triangles.min[axis].data(), kept * sizeof(std::int16_t));
        PrefetchBytes(_triangles.max[axis].data(), kept * sizeof(std::int16_t));
    }
    PrefetchBytes(_triangles.triangle.data(), static_cast<std::size_t>(_trianglesKept) * sizeof(int));
}

void PhysicsScene::KeepRayCandidates(Vector3 min, Vector3 max, std::uint32_t layerMask, RayCandidates& candidates) {
    if (!IsFinite(min) || !IsFinite(max)) return;
    _tree.KeepCandidates(ToBullet(Vector3::Min(min, max)), ToBullet(Vector3::Max(min, max)), layerMask, candidates._colliders,
                         [&](const BroadphaseTree::StaticCandidates& colliders) { GatherMeshLeaves(colliders, candidates); });
}

// Null means nothing usable is kept for this mesh, not that it has no triangles near; that is a
// range with count 0. The pointer goes into candidates, whose ranges are rewritten by the next
// gathering.
const PhysicsScene::RayCandidates::Range* PhysicsScene::KeptTriangles(const RayCandidates& candidates, const MeshCollider& mesh) {
    for (int i = 0; i < candidates._colliders.Count(); ++i) {
        if (static_cast<const Collider*>(candidates._colliders.Data(i)) != &mesh) continue;
        const RayCandidates::Range& range = candidates._ranges[static_cast<std::size_t>(i)];
        return range.count >= 0 && range.version == mesh.Shape().Version() ? &range : nullptr;
    }
    return nullptr;
}

int PhysicsScene::OverlapSphere(Vector3 position, float radius, std::span<Collider*> results, std::uint32_t layerMask,
                                QueryTriggerInteraction triggers) {
    return OverlapSphereWith(position, radius, results, layerMask, triggers, nullptr, nullptr);
}

int PhysicsScene::OverlapSphere(Vector3 position, float radius, std::span<Collider*> results, std::uint32_t layerMask,
                                QueryTriggerInteraction triggers, SphereCandidates& around, const RayCandidates& near) {
    // near comes from an earlier gathering for rays and is only read here. It is used only when
    // the tree's Holds accepts its collider list; otherwise the meshes are searched in full.
    return OverlapSphereWith(position, radius, results, layerMask, triggers, &around, _tree.Holds(near._colliders) ? &near : nullptr);
}

int PhysicsScene::OverlapSphereWith(Vector3 position, float radius, std::span<Collider*> results, std::uint32_t layerMask,
                                    QueryTriggerInteraction triggers, SphereCandidates* around, const RayCandidates* near) {
    if (results.empty() || !IsFinite(position) || !IsFinite(radius) || radius < 0.0f) return 0;
    const bool seesTriggers = SeesTriggers(triggers);
    const btVector3 center = ToBullet(position);
    const btVector3 extent(radius, radius, radius);
    int count = 0;
    const auto visit = [&](void* data) {
        Collider* collider = static_cast<Collider*>(data);
        if (!OnLayer(*collider, layerMask) || (collider->IsTrigger() && !seesTriggers)) return;
        bool overlaps;
        if (collider->Kind() == ColliderKind::Box) {
            overlaps = narrowphase::SphereBox(center, radius, static_cast<const BoxCollider*>(collider)->WorldBox());
        } else {
            const auto& mesh = *static_cast<const MeshCollider*>(collider);
            const btVector3 min = center - extent;
            const btVector3 max = center + extent;
            const auto touches = [&](const btVector3* corners, int) {
                return narrowphase::SphereTriangle(center, radius, TriangleShape{{corners[0], corners[1], corners[2]}});
            };
            // Any one triangle within the sphere settles it; the kept ones near the car mostly hold one.
            const RayCandidates::Range* kept = near != nullptr ? KeptTriangles(*near, mesh) : nullptr;
            overlaps = kept != nullptr && mesh.Shape().AnyGatheredTriangle(near->_triangles, kept->first, kept->count, min, max, touches);
            // A miss among the kept triangles is final only if their box contains the sphere's
            // bounds. With the sphere spanning x 1 to 3 and the kept box 0 to 2.5, a triangle at
            // 2.8 could be missed, so the whole mesh is searched.
            if (!overlaps && !(kept != nullptr && near->_colliders.Box().Contain(btDbvtVolume::FromMM(min, max)))) {
                overlaps = mesh.Shape().AnyTriangle(min, max, touches);
            }
        }
        if (overlaps) InsertInOrder(results, count, collider);
    };
    if (around != nullptr) {
        _tree.QueryBounds(
            center - extent, center + extent, layerMask, around->_colliders, [&](void* data, int) { visit(data); },
            [](const BroadphaseTree::StaticCandidates&) {});
    } else {
        _tree.QueryBounds(center - extent, center + extent, layerMask, visit);
    }
    return count;
}

// The collider given as except is left out by address, so a query with a collider's own box need
// not find that collider; null leaves out nothing.
int PhysicsScene::OverlapBox(Vector3 center, Vector3 halfExtents, std::span<Collider*> results, Quaternion orientation,
                             std::uint32_t layerMask, QueryTriggerInteraction triggers, const Collider* except) {
    // The squared length must be above 0 because a zero quaternion cannot be normalised; the
    // negated comparison turns away NaN as well.
    const float length2 = Quaternion::Dot(orientation, orientation);
    if (results.empty() || !IsFinite(center) || !IsFinite(halfExtents) || !IsFinite(orientation) || !(length2 > 0.0f)) {
        return 0;
    }
    const bool seesTriggers = SeesTriggers(triggers);
    // A negative half extent would flip the projection interval, -2 around 0 giving 2 to -2, so
    // the sign is dropped.
    const Vector3 half(std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z));
    const OrientedBox box = OrientedBox::From(ToBullet(center), ToBullet(orientation.Normalized()), ToBullet(half));
    btVector3 min, max;
    box.Bounds(min, max);
    int count = 0;
    _tree.QueryBounds(min, max, layerMask, [&](void* data) {
        Collider* collider = static_cast<Collider*>(data);
        if (collider == except || !OnLayer(*collider, layerMask) || (collider->IsTrigger() && !seesTriggers)) return;
        if (BoxOverlapsCollider(box, *collider)) InsertInOrder(results, count, collider);
    });
    return count;
}

int PhysicsScene::BoxCast(Vector3 center, Vector3 halfExtents, Vector3 direction, std::span<RaycastHit> results, Quaternion orientation,
                          float maxDistance, std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    const float length2 = Quaternion::Dot(orientation, orientation);
    if (results.empty() || !IsFinite(center) || !IsFinite(halfExtents) || !IsFinite(direction) || !IsFinite(orientation) ||
        !(length2 > 0.0f) || std::isnan(maxDistance)) {
        return 0;
    }
    const Vector3 unit = direction.Normalized();
    const float length = std::min(maxDistance, MaxQueryDistance);
    if (unit == Vector3::Zero() || !(length > 0.0f)) return 0;
    const bool seesTriggers = SeesTriggers(triggers);
    const Vector3 half(std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z));
    const OrientedBox box = OrientedBox::From(ToBullet(center), ToBullet(orientation.Normalized()), ToBullet(half));
    const btVector3 displacement = ToBullet(unit) * length;
    btVector3 startMin, startMax;
    box.Bounds(startMin, startMax);
    // The bounds of the start and the end together cover the whole path: a box from x -1 to 1
    // moved by 5 ends at 4 to 6, and the tree is asked for -1 to 6.
    btVector3 pathMin = startMin, pathMax = startMax;
    pathMin.setMin(startMin + displacement);
    pathMax.setMax(startMax + displacement);
    int count = 0;
    _tree.QueryBounds(pathMin, pathMax, layerMask, [&](void* data) {
        Collider& collider = *static_cast<Collider*>(data);
        if (!OnLayer(collider, layerMask) || (collider.IsTrigger() && !seesTriggers)) return;
        RaycastHit hit;
        hit.collider = &collider;
        // Sweep requires a pair that is apart at the start, so a collider overlapped already is
        // settled here, with a normal against the movement and the distance and point left at
        // their defaults.
        if (BoxOverlapsCollider(box, collider)) {
            hit.normal = -unit;
            InsertInOrder(results, count, hit);
            return;
        }
        narrowphase::SweepHit best;
        bool found = false;
        if (collider.Kind() == ColliderKind::Box) {
            found = narrowphase::Sweep(box, displacement, static_cast<const BoxCollider&>(collider).WorldBox(), best);
        } else {
            // Triangles first touched at the same moment across the same normal share the
            // contact: the centre of their touching region, weighted by area when faces meet.
            btVector3 weightedSum(0, 0, 0);
            btScalar areaSum = 0;
            btVector3 pointSum(0, 0, 0);
            int pointCount = 0;
            const btVector3 boxMin = startMin - box.center;
            const btVector3 boxMax = startMax - box.center;
            static_cast<const MeshCollider&>(collider).Shape().ForEachTriangleAlong(
                box.center, box.center + displacement, boxMin, boxMax, [&](const btVector3* corners, int) {
                    const TriangleShape triangle{{corners[0], corners[1], corners[2]}};
                    narrowphase::SweepHit candidate;
                    if (!narrowphase::Sweep(box, displacement, triangle, candidate)) return;
                    // As a cosine, 0.9999 allows about 0.8 degrees between the normals. best stays
                    // the first contact of its group, so the tolerance does not creep from
                    // triangle to triangle.
                    const bool same = found && btFabs(candidate.fraction - best.fraction) <= btScalar(1e-6) &&
                                      candidate.normal.dot(best.normal) > btScalar(0.9999);
                    if (!same) {
                        // A later contact, or one at exactly the same moment with another normal,
                        // is ignored; an earlier one starts a new group and clears the sums.
                        if (found && candidate.fraction >= best.fraction) return;
                        best = candidate;
                        found = true;
                        weightedSum.setValue(0, 0, 0);
                        areaSum = 0;
                        pointSum.setValue(0, 0, 0);
                        pointCount = 0;
                    }
                    weightedSum += candidate.point * candidate.area;
                    areaSum += candidate.area;
                    pointSum += candidate.point;
                    ++pointCount;
                });
            // Area 3 at x 1 and area 1 at x 5 give (3 + 5) / 4 = 2. Without a face contact the
            // points are averaged plainly; pointCount is at least 1 here because a contact that
            // sets found also adds its point.
            if (found) best.point = areaSum > 0 ? weightedSum / areaSum : pointSum / btScalar(pointCount);
        }
        if (!found) return;
        hit.distance = best.fraction * length;
        hit.normal = FromBullet(best.normal);
        hit.point = FromBullet(best.point);
        InsertInOrder(results, count, hit);
    });
    return count;
}

// On success, moving a by direction times distance frees it from b; both outputs are left alone
// when the answer is false. The poses are the ones passed in, not the colliders' current ones, and
// two meshes give false.
bool PhysicsScene::ComputePenetration(const Collider& a, Vector3 positionA, Quaternion rotationA, const Collider& b, Vector3 positionB,
                                      Quaternion rotationB, Vector3& direction, float& distance) {
    if (!IsFinite(positionA) || !IsFinite(rotationA) || !IsFinite(positionB) || !IsFinite(rotationB) ||
        !(Quaternion::Dot(rotationA, rotationA) > 0.0f) || !(Quaternion::Dot(rotationB, rotationB) > 0.0f)) {
        return false;
    }
    rotationA.Normalize();
    rotationB.Normalize();
    btVector3 d;
    btScalar depth;
    if (a.Kind() == ColliderKind::Box && b.Kind() == ColliderKind::Box) {
        const OrientedBox boxA = static_cast<const BoxCollider&>(a).BoxAt(positionA, rotationA);
        const OrientedBox boxB = static_cast<const BoxCollider&>(b).BoxAt(positionB, rotationB);
        if (!narrowphase::Penetration(boxA, boxB, d, depth)) return false;
        direction = FromBullet(d);
        distance = depth;
        return true;
    }
    if (a.Kind() == ColliderKind::Mesh && b.Kind() == ColliderKind::Mesh) return false;
    const bool boxFirst = a.Kind() == ColliderKind::Box;
    const auto& box = static_cast<const BoxCollider&>(boxFirst ? a : b);
    const auto& mesh = static_cast<const MeshCollider&>(boxFirst ? b : a);
    Vector3 boxPosition = boxFirst ? positionA : positionB;
    Quaternion boxRotation = boxFirst ? rotationA : rotationB;
    const Vector3 meshPosition = boxFirst ? positionB : positionA;
    const Quaternion meshRotation = boxFirst ? rotationB : rotationA;
    // The mesh's vertices sit at its own pose; a box asked about another pose of the mesh is
    // carried into the mesh's frame instead, and the answer carried back.
    Quaternion back = Quaternion::Identity();
    if (meshPosition.x != mesh.Position().x || meshPosition.y != mesh.Position().y || meshPosition.z != mesh.Position().z ||
        !(meshRotation.x == mesh.Rotation().x && meshRotation.y == mesh.Rotation().y && meshRotation.z == mesh.Rotation().z &&
          meshRotation.w == mesh.Rotation().w)) {
        // The turn from the asked mesh rotation to its real one. With equal rotations it is the
        // identity, so a mesh at x 10 asked about at x 0 with a box at x 1 puts the box at x 11.
        // Moving both rigidly keeps the depth, so only the direction is turned back.
        const Quaternion toActual = mesh.Rotation() * Quaternion::Inverse(meshRotation);
        boxPosition = mesh.Position() + toActual * (boxPosition - meshPosition);
        boxRotation = toActual * boxRotation;
        back = Quaternion::Inverse(toActual);
    }
    if (!BoxMeshPenetration(box.BoxAt(boxPosition, boxRotation), mesh, d, depth)) return false;
    // BoxMeshPenetration gives the push for the box; when the box is b, the sign is flipped so
    // that the result moves a instead.
    direction = back * FromBullet(boxFirst ? d : -d);
    distance = depth;
    return true;
}

// Starts from the dynamic colliders, so two static ones never form a pair. Two meshes do not
// either, as neither branch of the overlap test takes them. Layers play no part.
void PhysicsScene::CollectTriggerPairs() {
    _currentPairs.clear();
    if (_pairListsStale) {
        _movingColliders.clear();
        _triggerColliders.clear();
        for (const auto& owned : _colliders) {
            if (owned->IsDynamic()) _movingColliders.push_back(owned.get());
            if (owned->IsTrigger()) _triggerColliders.push_back(owned.get());
        }
        _pairListsStale = false;
    }
    for (Collider* moving : _movingColliders) {
        Collider& self = *moving;
        btVector3 min, max;
        self.Bounds(min, max);
        const auto pair = [&](Collider& other) {
            if (&other == &self || !(self.IsTrigger() || other.IsTrigger())) return;
            bool overlaps = false;
            if (self.Kind() == ColliderKind::Box) {
                overlaps = BoxOverlapsCollider(static_cast<const BoxCollider&>(self).WorldBox(), other);
            } else if (other.Kind() == ColliderKind::Box) {
                overlaps = BoxOverlapsCollider(static_cast<const BoxCollider&>(other).WorldBox(), self);
            }
            if (!overlaps) return;
            // Ordering by id gives the same pair whichever collider was the moving one. When both
            // are triggers the older one takes the trigger role: ids 4 and 9 report 4 as the
            // trigger and 9 as the other.
            Collider* older = self.Id() < other.Id() ? &self : &other;
            Collider* younger = older == &self ? &other : &self;
            Collider* trigger = older->IsTrigger() ? older : younger;
            _currentPairs.push_back({older->Id(), younger->Id(), trigger, trigger == older ? younger : older});
        };
        if (self.IsTrigger()) {
            _tree.QueryBounds(min, max, AllLayers, [&](void* data) { pair(*static_cast<Collider*>(data)); });
            continue;
        }
        // A collider that is no trigger pairs only with triggers, which are few: they are tested
        // directly rather than through a walk of the whole track around it. The overlap test
        // decides either way; the bounds only pass over what is surely apart.
        const btVector3 margin(StaticBoundsMargin, StaticBoundsMargin, StaticBoundsMargin);
        for (Collider* trigger : _triggerColliders) {
            btVector3 triggerMin, triggerMax;
            trigger->Bounds(triggerMin, triggerMax);
            if (TestAabbAgainstAabb2(min - margin, max + margin, triggerMin, triggerMax)) pair(*trigger);
        }
    }
    // Two moving colliders can find each other twice, so equal pairs are brought together and
    // reduced to one. UpdateTriggers also needs this order for its merge.
    std::sort(_currentPairs.begin(), _currentPairs.end());
    _currentPairs.erase(std::unique(_currentPairs.begin(), _currentPairs.end()), _currentPairs.end());
}

// With no listener nothing is sent, yet the pairs are still tracked, so one set later gets Stay
// for an overlap that had begun before. A collider queued for destruction is still alive but gets
// no more events.
void PhysicsScene::Report(TriggerPhase phase, const TriggerPair& pair) {
    if (_triggerListener == nullptr) return;
    const auto pending = [&](Collider* c) { return std::find(_pendingDestroy.begin(), _pendingDestroy.end(), c) != _pendingDestroy.end(); };
    if (pending(pair.trigger) || pending(pair.other)) return;
    _triggerListener->OnTrigger(phase, *pair.trigger, *pair.other);
}

void PhysicsScene::UpdateTriggers() {
    // A listener that calls back into UpdateTriggers is turned away, since a nested pass would
    // clear the pair list being walked.
    if (_reportingTriggers) return;
    CollectTriggerPairs();
    _reportingTriggers = true;
    auto previous = _previousPairs.begin();
    auto current = _currentPairs.begin();
    // Merges two sorted lists: previous A, B and current B, C report Exit for A, Stay for B and
    // Enter for C. Events therefore come in pair order, not grouped by phase.
    while (previous != _previousPairs.end() || current != _currentPairs.end()) {
        if (current == _currentPairs.end() || (previous != _previousPairs.end() && *previous < *current)) {
            Report(TriggerPhase::Exit, *previous++);
        } else if (previous == _previousPairs.end() || *current < *previous) {
            Report(TriggerPhase::Enter, *current++);
        } else {
            Report(TriggerPhase::Stay, *current++);
            ++previous;
        }
    }
    _reportingTriggers = false;
    // This call's pairs become the previous ones of the next call; the old list is cleared there
    // and its memory reused.
    std::swap(_previousPairs, _currentPairs);
    // Removal waits until the walk is over and neither iterator is in use. Remove does not touch
    // _pendingDestroy, so the loop over it stays valid.
    for (Collider* collider : _pendingDestroy) Remove(*collider);
    _pendingDestroy.clear();
}

}  // namespace torvane::platform::engine
