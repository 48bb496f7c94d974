#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Event.h"
#include "platform/engine/core/Routine.h"
#include "platform/engine/core/Scene.h"

// The engine's state, one per process, with the operations that keep it. Internal to the
// engine core: game code goes through the public types.
namespace torvane::platform::engine {
class AsyncOperation;
class ScriptBehaviour;
}  // namespace torvane::platform::engine

namespace torvane::platform::engine::detail {

struct TimeState {
    std::int64_t frameCount = 0;
    double time = 0.0;
    double deltaTime = 0.0;
    double unscaledTime = 0.0;
    double unscaledDeltaTime = 0.0;
    double realtimeSinceStartup = 0.0;
    double fixedTime = 0.0;
    double fixedDeltaTime = 0.02;
    double fixedAccumulator = 0.0;
    std::int64_t fixedStepCount = 0;
    double timeScale = 1.0;
    double maximumDeltaTime = 1.0 / 3.0;
    bool inFixedStep = false;
};

struct ApplicationState {
    bool isPlaying = true;
    bool focused = true;
    bool paused = false;
    bool quitRequested = false;
    int targetFrameRate = -1;
};

struct LoopState {
    bool inFrame = false;
    bool stepPrefetch = false;
    Event<> earlyUpdate;
    Event<> physicsStep;
    Event<> render;
};

struct SceneRecord {
    int handle = 0;
    std::string name;
    bool loaded = false;
};

struct SceneOperation {
    enum class Kind { Load, Unload };
    Kind kind = Kind::Load;
    std::string name;
    LoadSceneMode mode = LoadSceneMode::Single;
    int handle = 0;
    std::int64_t readyFrame = 0;
    std::shared_ptr<AsyncOperation> operation;
};

struct SceneState {
    std::vector<SceneRecord> records;
    // Loaded scenes in load order; the keep-across scene is not among them.
    std::vector<int> loaded;
    int active = 0;
    int keepAcross = 0;
    // The scene whose builder is running; new objects go there.
    int building = 0;
    int nextHandle = 1;
    std::map<std::string, std::function<void(Scene)>, std::less<>> builders;
    std::vector<SceneOperation> pending;
    Event<Scene, LoadSceneMode> sceneLoaded;
    Event<Scene> sceneUnloaded;
    Event<Scene, Scene> activeSceneChanged;
};

struct ObjectState {
    // Creation order; dead objects stay until the end-of-frame sweep.
    std::vector<std::unique_ptr<Entity>> objects;
    std::vector<Ref<Object>> destroyQueue;
    std::vector<Ref<Component>> startQueue;
    // While a scene is built or a copy made, lifecycle calls wait for the whole tree.
    int activationHold = 0;
    std::vector<Ref<Entity>> heldObjects;
    bool sweepNeeded = false;
    int nextInstanceId = 1;
    // Moves whenever an object or a component is added or reclaimed.
    std::uint64_t structureVersion = 0;
    // Per phase, the components that may have something to do in it, in the walk's order:
    // made again when the structure has moved or a component turned out to have nothing.
    struct PhaseWalk {
        std::uint64_t version = 0;
        bool stale = true;
        std::vector<Component*> components;
    };
    std::array<PhaseWalk, 3> phaseWalks;
};

enum class WaitKind { Frames, ScaledSeconds, RealtimeSeconds, Until, EndOfFrame, FixedUpdate, Routine };

struct WaitState {
    WaitKind kind = WaitKind::Frames;
    std::int64_t frames = 1;
    double seconds = 0.0;
    std::function<bool()> predicate;
    std::weak_ptr<RoutineTask> target;
    // Where the wait began; filled in by Suspend.
    std::int64_t startFrame = 0;
    double startTime = 0.0;
    std::uint64_t startPass = 0;
};

struct RoutineTask {
    Routine::Handle root;
    std::coroutine_handle<> current;
    ScriptBehaviour* owner = nullptr;
    WaitState wait;
    bool running = false;
    bool finished = false;
    bool faulted = false;
    bool finalised = false;

    RoutineTask() = default;
    RoutineTask(const RoutineTask&) = delete;
    RoutineTask& operator=(const RoutineTask&) = delete;
    ~RoutineTask() {
        if (root) {
            root.destroy();
        }
    }
};

struct RoutineState {
    std::vector<std::shared_ptr<RoutineTask>> tasks;
    std::uint64_t pass = 0;
};

// Members are destroyed in reverse order: routine frames go before the objects they use.
struct EngineState {
    TimeState time;
    ApplicationState app;
    LoopState loop;
    SceneState scenes;
    ObjectState objects;
    RoutineState routines;
};

void InitialiseScenes(SceneState& scenes);

// Defined here so that the many small readers (the clocks, the phase walk) reach the state
// without a call each time.
inline EngineState& Engine() {
    static EngineState state = [] {
        EngineState fresh;
        InitialiseScenes(fresh.scenes);
        return fresh;
    }();
    return state;
}
SceneRecord* FindSceneRecord(int handle);
// Applies the scene loads and unloads that are due at the end of this frame.
void CompleteSceneOperations();

}  // namespace torvane::platform::engine::detail
