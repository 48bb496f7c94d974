#pragma once

#include <memory>

#include "config/driving/AssistConfig.h"
#include "driving/assists/AssistPreferences.h"
#include "driving/assists/BrakeAssist.h"
#include "driving/assists/HUDBrakeAssist.h"
#include "driving/assists/SteeringAssistComponent.h"
#include "driving/assists/TrackAssist.h"
#include "driving/input/ACarInputHandler.h"

namespace torvane {

// The player's driver: the input direction of the in-race controls, passed through the
// player's assists (brake assist and HUD brake warning, track assist, steering assists).
class ArcadeCarInputHandler : public ACarInputHandler {
public:
    bool CanReverse() const override { return _canReverse; }
    void SetNumberOfLaps(int laps) override { _numberOfLaps = laps; }
    void SetRaceCarState(std::shared_ptr<const RaceCarState> state) override { _raceCarState = std::move(state); }
    void SetIHudInputController(std::shared_ptr<IHudInputController> vc) override;

    // Re-reads which assists are on and their calibrations: at set-up and whenever the
    // controls settings are confirmed during a race.
    void UpdateAssists(const AssistConfig& assistConfig, const IAssistPreferences& preferences);

    // During the final lap only: the race record's lap counts completed laps from -1.
    bool LastLap() const;

    // What was last sent to the car.
    float Thrust() const { return _thurst; }
    float SteeringAngle() const { return _steeringAngle; }
    float BreakIntensity() const { return _breakIntensity; }

    bool TrackAssistEnabled() const { return _trackAssistEnable; }
    bool SteeringAssistEnabled() const { return _steeringAssistEnable; }
    bool AutoBrakeEnabled() const { return _autoBrakeEnable; }
    bool HudWarnBrakeEnabled() const { return _hudWarnBrakeEnable; }

    const platform::engine::Ref<SteeringAssistComponent>& SteeringAssist() const { return _steeringAssist; }
    const platform::engine::Ref<TrackAssist>& GetTrackAssist() const { return _trackAssist; }
    const platform::engine::Ref<BrakeAssist>& GetBrakeAssist() const { return _inputDirAssist; }
    const platform::engine::Ref<HUDBrakeAssist>& GetHudBrakeAssist() const { return _hudBrakeAssist; }

protected:
    // Base step, then adds the four assists to the car's object.
    void Awake() override;
    // The physics step: the input direction through the assists into the car.
    void FixedUpdate() override;
    // The frame step: the HUD brake warning.
    void Update() override;

    void SetCanReverse(bool value) override { _canReverse = value; }
    void SetCarInput() override;

private:
    float _thurst = 0.0f;
    float _steeringAngle = 0.0f;
    float _breakIntensity = 0.0f;
    bool _trackAssistEnable = false;
    bool _steeringAssistEnable = false;
    bool _autoBrakeEnable = false;
    bool _hudWarnBrakeEnable = false;
    platform::engine::Ref<SteeringAssistComponent> _steeringAssist;
    platform::engine::Ref<TrackAssist> _trackAssist;
    platform::engine::Ref<BrakeAssist> _inputDirAssist;
    platform::engine::Ref<HUDBrakeAssist> _hudBrakeAssist;
    // The car as the assists read it, when the car's object offers that view.
    IDrivenCar* _drivenCar = nullptr;
    std::shared_ptr<const RaceCarState> _raceCarState;
    int _numberOfLaps = 0;
    bool _canReverse = false;
};

}  // namespace torvane
