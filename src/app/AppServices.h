#pragma once

#include <memory>
#include <vector>

#include "app/AppOptions.h"
#include "app/CameraStackManager.h"
#include "app/GameContext.h"
#include "app/IConfiguredMenuAudioPlayer.h"
#include "app/IMusicController.h"
#include "platform/engine/core/Ref.h"
#include "views/IMenuAudioPlayer.h"
#include "views/Navigator.h"
#include "views/PopUpManager.h"
#include "views/ResourcePoolViewLoader.h"
#include "views/UIContext.h"

namespace torvane {
class IProfileAnalytics;
class InputCalibrationData;
}  // namespace torvane

namespace torvane::platform::engine {
class Entity;
}
namespace torvane::platform::ui {
class Canvas;
}
namespace torvane::views {
class FadeTransition;
}

namespace torvane::app {

class TorvaneAppPreferences;
class ViewControllerFactory;

// What the application object owns and hands to the screens and states, built in one place and
// in the order the client starts: the preferences, the shell's scene (cameras, canvas, fade and
// the view loader under it), the audio and analytics, the navigator with its pop-ups and its
// states, the camera stack, and the game context filled with all that start-up gives it. The
// login fills the rest of the context. Members go in the reverse order; the objects kept across
// scene loads go last, so that a new application object starts on a scene without them.
struct AppServices {
    // The scene objects kept across scene loads, destroyed with the services.
    struct KeptObjects {
        KeptObjects() = default;
        KeptObjects(const KeptObjects&) = delete;
        KeptObjects& operator=(const KeptObjects&) = delete;
        ~KeptObjects();
        std::vector<platform::engine::Ref<platform::engine::Entity>> objects;
    };

    // The fade transition goes onto the root, the application's own kept object.
    AppServices(const AppOptions& options, platform::engine::Entity& root);
    ~AppServices();
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    KeptObjects kept;
    std::unique_ptr<TorvaneAppPreferences> preferences;
    std::shared_ptr<ITorvaneAnalytics> analytics;
    std::shared_ptr<IProfileAnalytics> profileAnalytics;
    std::shared_ptr<IMusicController> musicController;
    // Hears every state change; the screens play the copy in the game context.
    std::shared_ptr<IConfiguredMenuAudioPlayer> configuredMenuAudioPlayer;
    std::unique_ptr<views::IMenuAudioPlayer> menuAudioCopy;
    // The touch controls' calibration: the default one of this build.
    std::shared_ptr<InputCalibrationData> inputCalibration;
    GameContext gameContext;
    views::PopUpManager popUpManager;
    std::unique_ptr<views::ResourcePoolViewLoader> viewLoader;
    std::unique_ptr<views::Navigator> navigator;
    std::unique_ptr<views::UIContext> uiContext;
    std::unique_ptr<ViewControllerFactory> factory;
    std::unique_ptr<CameraStackManager> cameraStack;

    platform::engine::Ref<platform::ui::Canvas> canvas;
    platform::engine::Ref<views::FadeTransition> fadeTransition;
    platform::engine::Ref<platform::engine::Entity> menuAudioPlayer;

private:
    void BuildScene(const AppOptions& options, platform::engine::Entity& root);
    void BuildNavigation(const AppOptions& options);
    void RegisterStates();
};

}  // namespace torvane::app
