#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/core/Ref.h"
#include "platform/engine/core/ScriptBehaviour.h"
#include "platform/ui/UiTemplate.h"
#include "presentation/hud/HudCommonController.h"
#include "presentation/hud/HudTutorialController.h"
#include "presentation/hud/HudVersusController.h"
#include "race/IRaceScreens.h"

namespace torvane {

namespace platform::render {
class Renderer;
}
namespace platform::ui {
class Canvas;
class RectTransform;
}  // namespace platform::ui

class ACircuitGameController;
class GameCameraController;
class HudCommonView;
class HudTutorialView;
class HudVersusView;
class TrackController;

// The whole in-race HUD on one canvas: the common HUD (speed, times, laps, countdown,
// minimap, assist tips), the versus HUD (place, tags, position list, energy bar, ability
// buttons, emojis) and the tutorial's tips, set up and on screen from the start, with their
// controllers for the race to drive. A windowed race puts it on screen in two lines:
//
//     auto* hud = RaceHudView::Create(width, height, RaceHudView::RaceInfo{}, {});  // a canvas of its own
//     // hand hud->Controllers() to the race (IRaceScreens::GetHud), and each frame: hud->Draw(renderer);
//
// and, once the track is loaded (when it was not known at creation), gives the minimap its
// centre line: hud->Common()->RecreateMinimap(track.CentarPath()).
//
// The race then calls the controllers as it runs; the HUD's own timers (countdown, lap tip,
// icons, race-ends-in) advance once a frame in this component's Update, and its widgets (energy
// bar, buttons, floating texts) update themselves.
//
// The energy widgets read the local player's abilities every frame: a race that goes before
// its HUD first hands the versus controller SetupAbilities(nullptr).
class RaceHudView final : public platform::engine::ScriptBehaviour {
public:
    enum class RacerTag { Canvas, World };
    // The screen the HUD's templates are laid out for.
    static constexpr float kReferenceWidth = 1280.0f;
    static constexpr float kReferenceHeight = 720.0f;
    struct Dependencies {
        HudCommonController::Dependencies common;
        HudVersusController::Dependencies versus;
        HudTutorialController::Dependencies tutorial;
        // The controls the race hands the player's car; none: the race keeps its own.
        std::shared_ptr<IHudInputController> input;
        GameCameraController* cameraController = nullptr;
        // The racer-tag template: a badge on the HUD canvas, or one in the 3D world over the car.
        RacerTag racerTag = RacerTag::Canvas;
    };
    // What the controllers are set up with.
    struct RaceInfo {
        // The track's centre line, and whether it is a circuit (laps are counted).
        std::vector<platform::engine::Vector3> centreLine;
        bool isCircuit = false;
        int numberOfLaps = 0;
        bool online = false;
        GameMode mode = GameMode::Versus;
    };

    // A new HUD over the whole canvas for that race (its track, laps, online flag and mode).
    static RaceHudView* Create(platform::ui::Canvas& canvas, const ACircuitGameController& race, Dependencies dependencies);
    static RaceHudView* Create(platform::ui::Canvas& canvas, const RaceInfo& race, Dependencies dependencies);
    // The same on a canvas of its own of that many pixels, which Draw draws.
    static RaceHudView* Create(int screenWidth, int screenHeight, const RaceInfo& race, Dependencies dependencies);

    // Gives the canvas that screen, scaled so that the reference screen's layout just fits in
    // it: the panels keep their share of the screen (and their distance from the 3D scene's
    // tags) at any size instead of their size in pixels.
    static void FitScreen(platform::ui::Canvas& canvas, int screenWidth, int screenHeight);

    // The controllers for the race to take.
    IRaceScreens::HudControllers Controllers() const;
    // Lays the HUD's canvas out and draws it over whatever the frame holds.
    void Draw(platform::render::Renderer& renderer);
    platform::ui::Canvas& canvas() const { return *_canvas; }

    const std::shared_ptr<HudCommonController>& Common() const { return _common; }
    const std::shared_ptr<HudVersusController>& Versus() const { return _versus; }
    const std::shared_ptr<HudTutorialController>& Tutorial() const { return _tutorial; }
    HudCommonView& commonView() const { return *_commonView; }
    HudVersusView& versusView() const { return *_versusView; }
    HudTutorialView& tutorialView() const { return *_tutorialView; }

    // A view of class T on a new instance of the HUD template `name` (under data/ui/hud) under
    // `parent`; a missing or malformed template throws std::runtime_error naming it.
    template <class T>
    static T& MakeView(std::string_view name, platform::ui::RectTransform& parent) {
        const auto layout = platform::ui::UiTemplate::LoadOrThrow("hud/" + std::string(name));
        platform::ui::UiInstance instance = layout->Instantiate(&parent);
        T* view = instance.root()->AddComponent<T>();
        view->Attach(std::move(instance));
        return *view;
    }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    platform::ui::Canvas* _canvas = nullptr;
    HudCommonView* _commonView = nullptr;
    HudVersusView* _versusView = nullptr;
    HudTutorialView* _tutorialView = nullptr;
    std::shared_ptr<HudCommonController> _common;
    std::shared_ptr<HudVersusController> _versus;
    std::shared_ptr<HudTutorialController> _tutorial;
    std::shared_ptr<IHudInputController> _input;
    GameCameraController* _cameraController = nullptr;
    std::vector<platform::engine::Ref<platform::engine::Entity>> _worldTags;
};

}  // namespace torvane
