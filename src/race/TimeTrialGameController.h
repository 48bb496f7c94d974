#pragma once

#include "race/ACircuitGameController.h"

namespace torvane {

// One car against the clock: a plain countdown, a step without car-to-car collisions,
// ranking, rubber band, slipstream or abilities, an in-memory best lap and the result pop-up.
class TimeTrialGameController : public ACircuitGameController {
public:
    void StartCountDownServer(std::function<void()> onEnd, float countDownFor) override;
    void StartCountDownClient(std::function<void()> onEnd, float countDownFor) override;
    void OnReceiveEmojiClient(int, std::int16_t) override {}
    void OnPlayerPressEmoji(std::function<void(int)>) override {}
    void SyncRaceState(const RaceState& state) override { MergeRaceState(state); }
    std::optional<std::vector<std::shared_ptr<DriverInfo>>> SyncRaceEnd(RaceState& state, std::int32_t trophies, std::int32_t prize,
                                                                        std::shared_ptr<const ChestData> chest) override;

protected:
    void FixedUpdate() override;
    void Update() override { UpdateRaceHud(false); }
    void InitClientAssets() override;
    void SetupHud() override;
    void Lapped(std::int16_t id) override;
    void OnLocalPlayerFinished() override;
};

}  // namespace torvane
