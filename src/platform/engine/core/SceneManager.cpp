/*
 * Queues scene loads and unloads, then applies them in order when CompleteSceneOperations runs. A
 * request is checked when it is made and stamped with the first frame in which it may be applied.
 * ApplyLoad runs the registered builder and ApplyUnload destroys a scene's objects; both then
 * raise the events and complete the caller's AsyncOperation. They share the engine's scene state,
 * where a scene's record, its place in the loaded list and the active handle have to be kept in
 * step.
 */
#include "platform/engine/core/SceneManager.h"

#include <algorithm>

#include "platform/engine/core/Lifecycle.h"

namespace torvane::platform::engine {

namespace detail {

// Expects empty scene state. Handle 0 stays free as the invalid scene. The keep-across scene has a
// loaded record but is left out of the loaded list, so counting, lookup by name and Single loads
// pass it by.
void InitialiseScenes(SceneState& scenes) {
    scenes.records.push_back({1, "Untitled", true});
    scenes.loaded = {1};
    scenes.active = 1;
    scenes.records.push_back({2, SceneManager::kKeepAcrossLoadsName, true});
    scenes.keepAcross = 2;
    scenes.nextHandle = 3;
}

// Null for an unknown handle. Don't hold the pointer while records are added, as that may move
// them.
SceneRecord* FindSceneRecord(int handle) {
    auto& records = Engine().scenes.records;
    auto found = std::find_if(records.begin(), records.end(), [handle](const SceneRecord& r) { return r.handle == handle; });
    return found == records.end() ? nullptr : &*found;
}

namespace {

void UnloadNow(int handle) {
    // The objects go first, while the scene still counts as loaded for any code their destruction
    // runs. The record itself stays, so handlers of sceneUnloaded can still read the name.
    ObjectAccess::DestroyRoots(handle);
    if (SceneRecord* record = FindSceneRecord(handle)) {
        record->loaded = false;
    }
    std::erase(Engine().scenes.loaded, handle);
}

void ChangeActive(int handle) {
    auto& scenes = Engine().scenes;
    int previous = scenes.active;
    if (previous == handle) {
        return;
    }
    // Set before the event, so handlers that ask for the active scene get the new one.
    scenes.active = handle;
    Guarded([&] { scenes.activeSceneChanged.Invoke(Scene(previous), Scene(handle)); });
}

// A first Single load replacing scene 1 gets handle 3 and raises sceneUnloaded(1),
// activeSceneChanged(1, 3) and sceneLoaded(3), in that order, then completes the operation. An
// unknown name fails before anything is unloaded.
void ApplyLoad(const SceneOperation& operation) {
    auto& scenes = Engine().scenes;
    auto builder = scenes.builders.find(operation.name);
    if (builder == scenes.builders.end()) {
        if (operation.operation) {
            operation.operation->Complete(false);
        }
        return;
    }
    // A copy, so that a builder which registers its own name again does not replace the function
    // being run.
    SceneManager::Builder build = builder->second;

    std::vector<int> unloaded;
    if (operation.mode == LoadSceneMode::Single) {
        // Copied because UnloadNow erases from the loaded list; the copy also serves the events
        // below.
        unloaded = scenes.loaded;
        for (int handle : unloaded) {
            UnloadNow(handle);
        }
    }
    int handle = scenes.nextHandle++;
    // Recorded before the builder runs, so the Scene it receives already has its name and counts
    // as loaded.
    scenes.records.push_back({handle, operation.name, true});
    scenes.loaded.push_back(handle);
    int previousActive = scenes.active;
    if (operation.mode == LoadSceneMode::Single) {
        // Before the scene's Awake calls, so that objects they create land in the new scene.
        scenes.active = handle;
    }
    {
        // The hold lasts until this block closes, after building has its old value back and before
        // any event below is raised.
        ActivationHold hold;
        int outerBuilding = std::exchange(scenes.building, handle);
        Guarded([&] { build(Scene(handle)); });
        scenes.building = outerBuilding;
    }
    for (int gone : unloaded) {
        Guarded([&] { scenes.sceneUnloaded.Invoke(Scene(gone)); });
    }
    // A Single load changed the active handle without an event; it is raised here, once the new
    // scene has been built.
    if (scenes.active != previousActive) {
        int now = scenes.active;
        Guarded([&] { scenes.activeSceneChanged.Invoke(Scene(previousActive), Scene(now)); });
    }
    Guarded([&] { scenes.sceneLoaded.Invoke(Scene(handle), operation.mode); });
    if (operation.operation) {
        operation.operation->Complete(true);
    }
}

void ApplyUnload(const SceneOperation& operation) {
    auto& scenes = Engine().scenes;
    const SceneRecord* record = FindSceneRecord(operation.handle);
    // An earlier operation in the queue, such as a Single load, may already have unloaded the
    // scene. The operation still completes as a success, but no event is raised.
    if (record && record->loaded) {
        UnloadNow(operation.handle);
        // The longest loaded of the remaining scenes takes over. Here activeSceneChanged comes
        // before sceneUnloaded, the reverse of a Single load.
        if (scenes.active == operation.handle && !scenes.loaded.empty()) {
            ChangeActive(scenes.loaded.front());
        }
        Guarded([&] { scenes.sceneUnloaded.Invoke(Scene(operation.handle)); });
    }
    if (operation.operation) {
        operation.operation->Complete(true);
    }
}

// Already completed, so callers get an operation they can query rather than null.
std::shared_ptr<AsyncOperation> FailedOperation() {
    auto operation = std::make_shared<AsyncOperation>();
    operation->Complete(false);
    return operation;
}

bool CheckRegistered(std::string_view name) {
    if (SceneManager::IsRegistered(name)) {
        return true;
    }
    Debug::LogError("Scene '" + std::string(name) + "' couldn't be loaded because it has not been registered.");
    return false;
}

}  // namespace

void CompleteSceneOperations() {
    auto& scenes = Engine().scenes;
    const auto frame = Engine().time.frameCount;
    // Loads asked for by the builders run now wait for the next frame.
    std::size_t due = scenes.pending.size();
    // Only the front is tested, which keeps the order of requests. If frame 5 asks for an Async
    // load (ready in 6) and then a LoadScene (ready in 5), the second waits behind the first and
    // both are applied in frame 6.
    while (due-- > 0 && !scenes.pending.empty() && scenes.pending.front().readyFrame <= frame) {
        SceneOperation operation = std::move(scenes.pending.front());
        // Taken off the queue before it is applied, because builders and event handlers may add
        // requests.
        scenes.pending.erase(scenes.pending.begin());
        if (operation.kind == SceneOperation::Kind::Load) {
            ApplyLoad(operation);
        } else {
            ApplyUnload(operation);
        }
    }
}

}  // namespace detail

// A load already queued uses the replacement too, since ApplyLoad looks the builder up when it
// runs.
void SceneManager::Register(std::string name, Builder builder) { detail::Engine().scenes.builders[std::move(name)] = std::move(builder); }

bool SceneManager::IsRegistered(std::string_view name) {
    const auto& builders = detail::Engine().scenes.builders;
    return builders.find(name) != builders.end();
}

void SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    if (!detail::CheckRegistered(name)) {
        return;
    }
    auto& engine = detail::Engine();
    detail::SceneOperation operation;
    operation.kind = detail::SceneOperation::Kind::Load;
    operation.name = std::string(name);
    operation.mode = mode;
    operation.readyFrame = engine.time.frameCount;
    engine.scenes.pending.push_back(std::move(operation));
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    if (!detail::CheckRegistered(name)) {
        return detail::FailedOperation();
    }
    auto& engine = detail::Engine();
    detail::SceneOperation operation;
    operation.kind = detail::SceneOperation::Kind::Load;
    operation.name = std::string(name);
    operation.mode = mode;
    operation.readyFrame = engine.time.frameCount + 1;
    operation.operation = std::make_shared<AsyncOperation>();
    // Taken before the move below empties the operation.
    auto result = operation.operation;
    engine.scenes.pending.push_back(std::move(operation));
    return result;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene scene) {
    auto& engine = detail::Engine();
    auto& scenes = engine.scenes;
    if (!scene.isLoaded() || scene.handle() == scenes.keepAcross) {
        Debug::LogError("Scene to unload is invalid or not loaded.");
        return detail::FailedOperation();
    }
    auto pendingUnloads = std::count_if(scenes.pending.begin(), scenes.pending.end(),
                                        [](const auto& operation) { return operation.kind == detail::SceneOperation::Kind::Unload; });
    // Queued unloads count as done: with two scenes loaded and one unload pending, 2 - 1 = 1 and a
    // further unload is refused. Queued loads are not counted. The cast keeps the subtraction
    // signed, as an unsigned one would wrap below zero.
    if (static_cast<std::ptrdiff_t>(scenes.loaded.size()) - pendingUnloads <= 1) {
        Debug::LogError("Unloading the last loaded scene '" + scene.name() + "' is not supported.");
        return detail::FailedOperation();
    }
    detail::SceneOperation operation;
    operation.kind = detail::SceneOperation::Kind::Unload;
    operation.handle = scene.handle();
    operation.name = scene.name();
    operation.readyFrame = engine.time.frameCount + 1;
    operation.operation = std::make_shared<AsyncOperation>();
    auto result = operation.operation;
    scenes.pending.push_back(std::move(operation));
    return result;
}

// A name with no loaded scene gives the invalid scene, which is then reported as not loaded.
std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name) { return UnloadSceneAsync(GetSceneByName(name)); }

Scene SceneManager::GetActiveScene() { return Scene(detail::Engine().scenes.active); }

// Takes effect at once, unlike loads and unloads. Also refuses the keep-across scene; a scene that
// is already active gives true without an event.
bool SceneManager::SetActiveScene(Scene scene) {
    if (!scene.isLoaded() || scene.handle() == detail::Engine().scenes.keepAcross) {
        return false;
    }
    detail::ChangeActive(scene.handle());
    return true;
}

Scene SceneManager::GetSceneByName(std::string_view name) {
    for (int handle : detail::Engine().scenes.loaded) {
        const auto* record = detail::FindSceneRecord(handle);
        if (record && record->name == name) {
            return Scene(handle);
        }
    }
    return Scene();
}

int SceneManager::sceneCount() { return static_cast<int>(detail::Engine().scenes.loaded.size()); }

// An index out of range gives the invalid scene. Indices shift when an earlier scene is unloaded.
Scene SceneManager::GetSceneAt(int index) {
    const auto& loaded = detail::Engine().scenes.loaded;
    if (index < 0 || index >= static_cast<int>(loaded.size())) {
        return Scene();
    }
    return Scene(loaded[static_cast<std::size_t>(index)]);
}

Event<Scene, LoadSceneMode>& SceneManager::sceneLoaded() { return detail::Engine().scenes.sceneLoaded; }
Event<Scene>& SceneManager::sceneUnloaded() { return detail::Engine().scenes.sceneUnloaded; }
Event<Scene, Scene>& SceneManager::activeSceneChanged() { return detail::Engine().scenes.activeSceneChanged; }

}  // namespace torvane::platform::engine
