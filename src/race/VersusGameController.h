#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "race/ACircuitGameController.h"
#include "race/RaceAbilities.h"

namespace torvane {

// The multi-car race, offline against bots or online on client and dedicated server: the
// base controller plus the match's abilities, the versus countdown, the lap rule with the
// best lap and the first finisher's notice, the autopilot after the local finish, the
// official finishing position and the race end for the podium.
class VersusGameController : public ACircuitGameController {
public:
    void Setup(std::shared_ptr<const TrackData> track, const MatchConfig& matchConfig, std::shared_ptr<const RubberBand> rubberBand,
               bool isServer, bool online, std::shared_ptr<const ILayerAssigner> layerAssigner,
               const GameData::SlipStreamingConfig& slipStreamingConfig) override;
    void Release() override;
    void StartCountDownServer(std::function<void()> onEnd, float countDownFor) override;
    void StartCountDownClient(std::function<void()> onEnd, float countDownFor) override;
    bool OnReceiveUseAbility(int index, std::int16_t abilityId, float netTime, std::int16_t ownerId, Vector3 position) override;
    void OnReceiveDestroyAbilityClient(std::int16_t abilityId) override { _abilities.DestroyBehaviour(abilityId); }
    void OnAbilityFinished(std::function<void(std::int16_t)> callback) override { _abilities.OnAbilityFinished(std::move(callback)); }
    void OnReceiveEmojiClient(int emojiId, std::int16_t senderClientId) override;
    void OnPlayerPressEmoji(std::function<void(int)> callback) override { _pressedEmojiCallback = std::move(callback); }
    void OnPlayerPressAbility(std::function<void(int)> callback) override { _abilities.OnPlayerPressAbility(std::move(callback)); }
    void SyncRaceState(const RaceState& state) override;
    std::optional<std::vector<std::shared_ptr<DriverInfo>>> SyncRaceEnd(RaceState& state, std::int32_t trophies, std::int32_t prize,
                                                                        std::shared_ptr<const ChestData> chest) override;

    AbilitySystem* Abilities() const { return _abilities.System(); }
    const std::optional<int>& OfficialFinishPosition() const { return _officialFinishPosition; }
    // The player pressed the ability button of a slot.
    void LocalPlayerSentAbility(int slot) { _abilities.Press(slot); }

protected:
    void FixedUpdate() override;
    void Update() override { UpdateRaceHud(true); }
    void InitClientAssets() override;
    void SetupHud() override;
    void Lapped(std::int16_t id) override { ApplyLapRule(id, {}); }
    void ConfigureICarAndAddToAllCars(std::int16_t id, ICar& car, const PlayerDeck& deck) override;
    void ConfigureLocalDependencies(std::int16_t id) override;
    void OnLocalPlayerFinished() override;
    void ForgetCar(std::int16_t clientId) override;

private:
    // The local car's official place: from its own finish offline, from the server's state online.
    void OnReceiveCarState(const RaceCarState& record);
    void PlayCountdownPreviewSequence(int count);
    void PlayCarsPreviewSequenceLoop();
    platform::engine::Routine ClientCountdown(std::function<void()> onEnd, float countDownFor);
    platform::engine::Routine OfficialPositionRoutine();

    std::function<void(int)> _pressedEmojiCallback;
    std::optional<int> _officialFinishPosition;
    bool _raceEndReceived = false;
    RaceAbilities _abilities;
};

}  // namespace torvane
