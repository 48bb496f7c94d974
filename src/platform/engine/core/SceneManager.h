#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/core/AsyncOperation.h"
#include "platform/engine/core/Event.h"
#include "platform/engine/core/Scene.h"

namespace torvane::platform::engine {

// Scenes are built by code: a builder registered under the scene's name creates the scene's
// objects when the scene is loaded (they go into that scene). The builder's objects get their
// Awake and OnEnable calls once the whole builder has run, before sceneLoaded is raised; their
// Start comes with the next frame.
//
// A Single load unloads every loaded scene first (destroying its objects, except those moved
// out with KeepAcrossSceneLoads) and makes the new scene the active one; an Additive load adds
// the scene and leaves the active scene as it was. New objects go into the active scene.
//
// Loads and unloads are applied at the end of a frame, in the order they were asked for:
// LoadScene at the end of the current frame, the Async forms at the end of the next one.
class SceneManager {
public:
    using Builder = std::function<void(Scene scene)>;

    // The name of the scene that objects moved out with KeepAcrossSceneLoads belong to.
    static constexpr const char* kKeepAcrossLoadsName = "KeptAcrossSceneLoads";

    // Registering a name again replaces its builder.
    static void Register(std::string name, Builder builder);
    static bool IsRegistered(std::string_view name);

    // An unregistered name is reported as an error and changes nothing.
    static void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    // The last loaded scene and the keep-across scene cannot be unloaded; that and an invalid
    // or already unloaded scene are reported and give a failed operation.
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene scene);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);

    static Scene GetActiveScene();
    // False, with nothing changed, for a scene that is not loaded.
    static bool SetActiveScene(Scene scene);
    // The first loaded scene of that name, or an invalid scene.
    static Scene GetSceneByName(std::string_view name);
    // Loaded scenes in load order, without the keep-across scene.
    static int sceneCount();
    static Scene GetSceneAt(int index);

    static Event<Scene, LoadSceneMode>& sceneLoaded();
    static Event<Scene>& sceneUnloaded();
    // Raised with the previous and the new active scene.
    static Event<Scene, Scene>& activeSceneChanged();
};

}  // namespace torvane::platform::engine
