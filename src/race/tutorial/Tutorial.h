#pragma once

#include <memory>
#include <vector>

#include "race/tutorial/ATutorialScript.h"

namespace torvane {

class ArcadeCarInputHandler;

// The script of the first tutorial race, a component of its track's scene. The race starts
// with throttle only; trigger zones across the road show the speed tip, free the steering
// with a tip per curve, offer the control choice and finally show the race coach, whose end
// finishes the intro.
class Tutorial : public ATutorialScript {
public:
    static constexpr float ControllerPopUpGameSpeed = 0.01f;
    static constexpr float RaceCoachGameSpeed = 0.1f;
    // s of game time before full speed returns once the player changed the control scheme.
    static constexpr float ChangedControlDelay = 3.0f;

    Tutorial() = default;
    // A copy has the zones and nothing of a race.
    Tutorial(const Tutorial& other);

    // Authored zones.
    Zone _speedCollider;
    // One per taught curve, in driving order.
    std::vector<Zone> _curveCollider;
    Zone _controllerCollider;
    Zone _brakeTipGameCollider;
    // Switched off in the scene until the controller zone is passed.
    Zone _nowRaceCoachCollider;

    void SetupFirstTutorial(std::shared_ptr<IHudTutorialController> hudTutorial);
    void LocalPlayerSpawned(ArcadeCarInputHandler& handler);

    void ShowSpeedTip();
    void ShowCurveTip();
    void ShowControllerPopUp();
    void ShowRaceCoach();
    // The scene may call these three; the set-up binds none of them.
    void ShowBrakeTip();
    void ShowBrakeGameTip();
    void ShowMiniGameTip();

    // Curve and brake tips shown so far.
    int CurveCount() const { return _curveCount; }

protected:
    void OnCloned(const platform::engine::CloneMap& map) override;

private:
    platform::engine::Ref<ArcadeCarInputHandler> _localPlayerHandler;
    int _curveCount = 0;
};

}  // namespace torvane
