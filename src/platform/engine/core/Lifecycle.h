#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "platform/engine/Debug.h"
#include "platform/engine/core/CloneMap.h"
#include "platform/engine/core/EngineState.h"

// How the engine drives components: activation, the start queue, the per-frame phases,
// deferred destruction and the sweep. Internal to the engine core.
namespace torvane::platform::engine::detail {

// Runs an engine-called operation; an exception escaping it is logged and swallowed so that
// one faulty component does not stop the frame.
template <class F>
void Guarded(F&& call) {
    try {
        call();
    } catch (const std::exception& error) {
        Debug::LogError(error.what());
    } catch (...) {
        Debug::LogError("Unknown exception in an engine callback");
    }
}

enum class Phase { FixedUpdate, Update, LateUpdate };

constexpr std::uint8_t PhaseBit(Phase phase) { return static_cast<std::uint8_t>(1u << static_cast<unsigned>(phase)); }

struct ObjectAccess {
    // Brings every component of the object and its descendants in line with its active and
    // enabled state (Awake, OnEnable, OnDisable); deferred while an activation hold is on.
    static void Sync(Entity& object);
    static void SyncAdded(Component& component);
    static void SyncTree(Entity& object);
    static void SyncComponent(Component& component);

    static void RunPendingStarts();
    static void RunPhase(Phase phase);
    static void DeliverFocus(bool hasFocus);
    static void DeliverPause(bool paused);
    static void DeliverQuit();
    static void ForEachEnabled(const std::function<void(Component&)>& deliver);

    static void ProcessDestroyQueue();
    static void Sweep();
    // Destroys every object with its disable and destroy calls (scene unloads, quit, reset).
    static void DestroyRoots(int sceneHandle);
    static void DestroyEverything();

    static void Kill(Object& object) { object._lifeline->alive = false; }
    static void DestroyNow(Object& object) { object.DestroyNow(); }
    static int NewInstanceId() { return Engine().objects.nextInstanceId++; }
    static std::shared_ptr<Lifeline> NewLifeline() { return std::make_shared<Lifeline>(); }
    static void SetScene(Entity& object, int sceneHandle) { object._sceneHandle = sceneHandle; }
    static int SceneOf(const Entity& object);
    static std::vector<Entity*> RootsOf(int sceneHandle);
    static Entity* Clone(const Entity& original, Transform* parent, CloneMap& map);
    static void Cloned(Component& component, const CloneMap& map) { component.OnCloned(map); }
    static void CopyLocalPose(const Transform& from, Transform& to);
};

// Holds back Awake and OnEnable while a tree of objects is put together, then delivers them
// in creation order once the outermost hold ends.
class ActivationHold {
public:
    ActivationHold() { ++Engine().objects.activationHold; }
    ~ActivationHold();
    ActivationHold(const ActivationHold&) = delete;
    ActivationHold& operator=(const ActivationHold&) = delete;
};

}  // namespace torvane::platform::engine::detail
