#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/engine/math/MathHelpers.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/BroadphaseTree.h"
#include "platform/engine/physics/MeshCollider.h"
#include "platform/engine/physics/RaycastHit.h"
#include "platform/engine/physics/TriangleMeshShape.h"

namespace torvane::platform::engine {

// Whether a query sees trigger colliders: as the scene's QueriesHitTriggers says, never, or always.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

enum class TriggerPhase { Enter, Stay, Exit };

class ITriggerListener {
public:
    virtual ~ITriggerListener() = default;
    // trigger is a trigger collider; other may be one too, and then trigger is the older of the two.
    virtual void OnTrigger(TriggerPhase phase, Collider& trigger, Collider& other) = 0;
};

// The scene-query world of one match: it owns its colliders and answers ray casts, sphere and
// box overlaps, box sweeps and penetration tests, and reports trigger volumes once per physics
// step. Layers are single bits of the 32-bit masks the queries take.
//
// Every query writes into a caller's buffer and allocates nothing. Results are listed in the
// colliders' creation order, whatever the history of the scene's tree, so that the same scene
// answers the same way on every machine; a full buffer keeps the oldest colliders. Non-finite
// arguments and zero-length rays or sweeps find nothing.
class PhysicsScene {
public:
    static constexpr std::uint32_t AllLayers = 0xFFFFFFFFu;

    PhysicsScene();
    ~PhysicsScene();
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    // Expires with the scene, so that an owner which may outlive it (a car destroyed with its
    // object after the match's scene is gone) knows not to hand its colliders back.
    std::weak_ptr<const void> Lifeline() const { return _lifeline; }

    BoxCollider& CreateBox(Vector3 center, Vector3 size);
    // None, logged, when the mesh is malformed (see PlacedMesh::Build). Its hierarchy is built
    // at the pose given, so a mesh placed once is never refitted.
    MeshCollider* CreateMesh(TriangleMesh mesh, Vector3 position = Vector3::Zero(), Quaternion rotation = Quaternion::Identity());
    // A collider on a mesh placed already, shared with any other scene's; none for none.
    MeshCollider* CreateMesh(std::shared_ptr<const PlacedMesh> placed);
    // The collider and every pointer to it are gone at once; during trigger reporting the
    // removal waits until the listener has had every event of the step.
    void Destroy(Collider& collider);
    int ColliderCount() const { return static_cast<int>(_colliders.size()); }

    // What QueryTriggerInteraction::UseGlobal means; true when constructed.
    bool QueriesHitTriggers() const { return _queriesHitTriggers; }
    void SetQueriesHitTriggers(bool value) { _queriesHitTriggers = value; }
    // Whether rays hit mesh triangles from behind; false when constructed.
    bool QueriesHitBackfaces() const { return _queriesHitBackfaces; }
    void SetQueriesHitBackfaces(bool value) { _queriesHitBackfaces = value; }

    // Every collider the ray meets within maxDistance, one hit each (the nearest on a mesh).
    // A ray that starts inside a box does not hit that box.
    int Raycast(Vector3 origin, Vector3 direction, std::span<RaycastHit> results, float maxDistance = MathHelpers::Infinity,
                std::uint32_t layerMask = AllLayers, QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The same answer; a short ray (a wheel's) takes the static colliders around it from the
    // caller's candidates instead of walking the whole tree each time.
    class RayCandidates {
    public:
        static constexpr int Capacity = BroadphaseTree::StaticCandidates::Capacity;
        // Triangles kept for all the kept meshes together.
        static constexpr int TriangleCapacity = TriangleMeshShape::RayLeaves::Capacity;

        // Asks for the parts the next rays read: the kept colliders and triangles, not the room
        // beyond them.
        void Prefetch() const;

    private:
        friend class PhysicsScene;
        struct Range {
            int first = 0;
            int count = -1;  // -1: not kept (a box, or too many triangles)
            std::uint64_t version = 0;
        };
        BroadphaseTree::StaticCandidates _colliders;
        std::array<Range, Capacity> _ranges{};
        int _trianglesKept = 0;
        TriangleMeshShape::RayLeaves _triangles;
    };
    int Raycast(Vector3 origin, Vector3 direction, std::span<RaycastHit> results, float maxDistance, std::uint32_t layerMask,
                QueryTriggerInteraction triggers, RayCandidates& candidates);
    // Makes candidates cover every short ray inside [min, max] on layerMask, so that several
    // rays near each other (a car's wheels) share one gathering of the colliders around them.
    void KeepRayCandidates(Vector3 min, Vector3 max, std::uint32_t layerMask, RayCandidates& candidates);
    int OverlapSphere(Vector3 position, float radius, std::span<Collider*> results, std::uint32_t layerMask = AllLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The static colliders around a sphere asked about again and again (a car's), kept between
    // its queries while it stays near.
    class SphereCandidates {
    private:
        friend class PhysicsScene;
        BroadphaseTree::StaticCandidates _colliders;
    };
    // The same answer; the static colliders come from (and are kept in) around, and a mesh the
    // ray candidates keep is tried on its kept triangles first, which mostly settle it without a
    // walk of the mesh.
    int OverlapSphere(Vector3 position, float radius, std::span<Collider*> results, std::uint32_t layerMask,
                      QueryTriggerInteraction triggers, SphereCandidates& around, const RayCandidates& near);
    // except, when given, is left out before its shape is tested: a car asking what lies
    // around itself always overlaps its own body.
    int OverlapBox(Vector3 center, Vector3 halfExtents, std::span<Collider*> results, Quaternion orientation = Quaternion::Identity(),
                   std::uint32_t layerMask = AllLayers, QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                   const Collider* except = nullptr);
    // Every collider the box meets on its way; those it overlaps at the start come back with
    // distance 0, point (0, 0, 0) and normal -direction.
    int BoxCast(Vector3 center, Vector3 halfExtents, Vector3 direction, std::span<RaycastHit> results,
                Quaternion orientation = Quaternion::Identity(), float maxDistance = MathHelpers::Infinity,
                std::uint32_t layerMask = AllLayers, QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // The two colliders placed at the given poses of their objects: false when they do not
    // penetrate; otherwise the unit direction and the distance by which `a` must move to leave
    // `b`. Box against box and box against mesh; two meshes never report a penetration.
    static bool ComputePenetration(const Collider& a, Vector3 positionA, Quaternion rotationA, const Collider& b, Vector3 positionB,
                                   Quaternion rotationB, Vector3& direction, float& distance);

    // Trigger volumes: once per physics step, each pair of a trigger collider and another
    // collider (one of the two dynamic) that overlap is reported as entering, staying, or, on
    // the first step apart, exiting. Pairs are reported in creation order.
    void SetTriggerListener(ITriggerListener* listener) { _triggerListener = listener; }
    void UpdateTriggers();

private:
    friend class Collider;

    struct TriggerPair {
        std::uint32_t first;
        std::uint32_t second;
        Collider* trigger;
        Collider* other;
        friend bool operator<(const TriggerPair& a, const TriggerPair& b) {
            return a.first != b.first ? a.first < b.first : a.second < b.second;
        }
        friend bool operator==(const TriggerPair& a, const TriggerPair& b) { return a.first == b.first && a.second == b.second; }
    };

    static void GatherMeshLeaves(const BroadphaseTree::StaticCandidates& colliders, RayCandidates& candidates);
    // The mesh's kept triangles in candidates the tree holds, or none when they are not kept.
    static const RayCandidates::Range* KeptTriangles(const RayCandidates& candidates, const MeshCollider& mesh);
    int OverlapSphereWith(Vector3 position, float radius, std::span<Collider*> results, std::uint32_t layerMask,
                          QueryTriggerInteraction triggers, SphereCandidates* around, const RayCandidates* near);
    int RaycastWith(Vector3 origin, Vector3 direction, std::span<RaycastHit> results, float maxDistance, std::uint32_t layerMask,
                    QueryTriggerInteraction triggers, RayCandidates* candidates);
    template <typename T>
    T& Register(std::unique_ptr<T> collider);
    void ColliderMoved(Collider& collider);
    void MotionChanged(Collider& collider);
    void LayerChanged(Collider& collider, int previousLayer);
    void TriggerChanged() { _pairListsStale = true; }
    void Remove(Collider& collider);
    bool SeesTriggers(QueryTriggerInteraction triggers) const;
    void CollectTriggerPairs();
    void Report(TriggerPhase phase, const TriggerPair& pair);

    std::vector<std::unique_ptr<Collider>> _colliders;
    std::uint32_t _nextId = 1;
    BroadphaseTree _tree;
    bool _queriesHitTriggers = true;
    bool _queriesHitBackfaces = false;
    ITriggerListener* _triggerListener = nullptr;
    std::vector<TriggerPair> _previousPairs;
    std::vector<TriggerPair> _currentPairs;
    // The colliders that can make a trigger pair, in creation order: made again only after a
    // collider comes, goes or changes kind, so that a step does not visit every track piece.
    std::vector<Collider*> _movingColliders;
    std::vector<Collider*> _triggerColliders;
    bool _pairListsStale = true;
    bool _reportingTriggers = false;
    std::vector<Collider*> _pendingDestroy;
    std::shared_ptr<const int> _lifeline = std::make_shared<const int>(0);
};

}  // namespace torvane::platform::engine
