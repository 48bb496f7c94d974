#pragma once

#include "platform/engine/core/Ref.h"
#include "race/ACircuitGameController.h"
#include "race/GhostLap.h"

namespace torvane {

// One car against the clock: a plain countdown, a step without car-to-car collisions,
// ranking, rubber band, slipstream or abilities, an in-memory best lap and the result pop-up.
// On the client the player's laps are recorded; the fastest lap yet is kept in the preferences
// and replayed by a ghost car from each lap's start: in the laps after it and in the next time
// trials on the track.
class TimeTrialGameController : public ACircuitGameController {
public:
    // The component type that gives the ghost its look, when a program registers one.
    static constexpr const char* GhostLookTypeName = "TimeTrialGhost";

    void StartCountDownServer(std::function<void()> onEnd, float countDownFor) override;
    void StartCountDownClient(std::function<void()> onEnd, float countDownFor) override;
    void OnReceiveEmojiClient(int, std::int16_t) override {}
    void OnPlayerPressEmoji(std::function<void(int)>) override {}
    void SyncRaceState(const RaceState& state) override { MergeRaceState(state); }
    std::optional<std::vector<std::shared_ptr<DriverInfo>>> SyncRaceEnd(RaceState& state, std::int32_t trophies, std::int32_t prize,
                                                                        std::shared_ptr<const ChestData> chest) override;

protected:
    void FixedUpdate() override;
    void Update() override;
    void InitClientAssets() override;
    void SetupHud() override;
    void Lapped(std::int16_t id) override;
    void OnLocalPlayerFinished() override;

public:
    const GhostLap& BestGhostLap() const { return _bestLap; }
    // The object the ghost drives, none without a stored lap.
    platform::engine::Entity* GhostCar() const { return _ghostCar.Get(); }

    // Where the preferences keep the track's ghost lap.
    std::string GhostKey() const;

private:
    void CreateGhostCar();
    void RecordLocalCar();
    void KeepLapIfBest(float lapTime);

    GhostLap _recording;
    GhostLap _bestLap;
    platform::engine::Ref<platform::engine::Entity> _ghostCar;
    float _lapStart = 0.0f;
    bool _lapStarted = false;
};

}  // namespace torvane
