#include "race/VersusGameController.h"

#include <cmath>

#include "platform/engine/core/Time.h"
#include "race/PlayerDeck.h"
#include "simulation/car/ICar.h"
#include "simulation/physics/CarInfo.h"
#include "simulation/track/TrackController.h"

namespace torvane {

using platform::engine::Routine;
using platform::engine::Time;

void VersusGameController::Setup(std::shared_ptr<const TrackData> track, const MatchConfig& matchConfig,
                                 std::shared_ptr<const RubberBand> rubberBand, bool isServer, bool online,
                                 std::shared_ptr<const ILayerAssigner> layerAssigner, const GameData::SlipStreamingConfig& slipStreamingConfig) {
    ACircuitGameController::Setup(std::move(track), matchConfig, std::move(rubberBand), isServer, online, std::move(layerAssigner),
                                  slipStreamingConfig);
    _abilities.Setup(matchConfig, isServer, online, _scene.get());
}

void VersusGameController::ConfigureICarAndAddToAllCars(std::int16_t id, ICar& car, const PlayerDeck& deck) {
    ACircuitGameController::ConfigureICarAndAddToAllCars(id, car, deck);
    if (_currentState->carStates) {
        _abilities.RegisterPlayer(id, _currentState->carStates->At(id), deck.Deck.Abilities, car.CurrentCarInfo().MaxEnergyUnits());
    }
}

void VersusGameController::ConfigureLocalDependencies(std::int16_t id) {
    ACircuitGameController::ConfigureLocalDependencies(id);
    _abilities.SetupHud(*_hudVersus, id);
}

void VersusGameController::RemoveCar(std::int16_t clientId) {
    ACircuitGameController::RemoveCar(clientId);
    _abilities.UnregisterPlayer(clientId);
}

void VersusGameController::Release() {
    ACircuitGameController::Release();
    _abilities.Release();
    _pressedEmojiCallback = nullptr;
}

void VersusGameController::InitClientAssets() {
    ACircuitGameController::InitClientAssets();
    StartTrackPreviewSequenceLoop();
}

void VersusGameController::SetupHud() {
    TakeHudOf(GameState::HudVersusState);
    _hudVersus->OnEmojiSent().Subscribe([this](int emoji) {
        if (_pressedEmojiCallback) _pressedEmojiCallback(emoji);
    });
    _hudVersus->OnAbilitySent().Subscribe([this](int slot) { LocalPlayerSentAbility(slot); });
}

bool VersusGameController::OnReceiveUseAbility(int index, std::int16_t abilityId, float netTime, std::int16_t ownerId, Vector3 position) {
    return _abilities.UseAbility(index, abilityId, netTime, ownerId, position, *_layerAssigner);
}

void VersusGameController::OnReceiveEmojiClient(int emojiId, std::int16_t senderClientId) { _hudVersus->ShowEmoji(senderClientId, emojiId); }

// --- Countdowns -------------------------------------------------------------------------------

void VersusGameController::StartCountDownServer(std::function<void()> onEnd, float countDownFor) {
    _currentState->SetCurrentState(RaceState::State::Countdown);
    StartCoroutine(CountUp(std::move(onEnd), countDownFor));
}

void VersusGameController::StartCountDownClient(std::function<void()> onEnd, float countDownFor) {
    _currentState->SetCurrentState(RaceState::State::Countdown);
    StartCoroutine(ClientCountdown(std::move(onEnd), countDownFor));
}

Routine VersusGameController::ClientCountdown(std::function<void()> onEnd, float countDownFor) {
    // 1.
    while (!_scenesLoaded) co_await platform::engine::NextFrame();
    // 2.
    _countDownTimer = countDownFor;
    const float previewStart = countDownFor - 1.0f;
    int currentCount = static_cast<int>(MatchConfig::CountdownDisplayTime);
    bool carsPreviewPlaying = false;
    // 3.
    while (true) {
        if (_countDownTimer <= 0.0f) {
            if (onEnd) onEnd();
            co_return;
        }
        _countDownTimer -= Time::deltaTime();
        if (_countDownTimer < previewStart && !carsPreviewPlaying) {
            if (_screens) _screens->GotoState(GameState::HudVersusState);
            _hudCommon->SetCountdownHud(!_online);
            _hudCommon->StartCountDown(_countDownTimer, true);
            PlayCarsPreviewSequenceLoop();
            carsPreviewPlaying = true;
        } else if (currentCount == static_cast<int>(std::ceil(_countDownTimer))) {
            PlayCountdownPreviewSequence(currentCount);
            --currentCount;
        }
        co_await platform::engine::NextFrame();
    }
}

void VersusGameController::PlayCarsPreviewSequenceLoop() {
    const auto& slots = _trackController->SpawnSlots();
    const std::size_t last = static_cast<std::size_t>(_maxSpawnSlot);
    if (slots.empty() || last >= slots.size() || !slots[0] || !slots[last]) return;
    const platform::engine::Transform& first = *slots[0];
    const platform::engine::Transform& back = *slots[last];
    const Vector3 up = Vector3::Up();
    const Quaternion facing = first.rotation() * Quaternion::AngleAxis(180.0f, up);
    _cameraController->StartPreviewSequence(
        {{first.position() + up - first.right() * 0.5f + first.forward() * 4.0f, facing, 60.0f},
         {first.position() + up * 1.2f + first.right() * 0.5f + first.forward() * 3.5f, facing, 60.0f},
         {back.position() + up - back.right() * 0.5f - back.forward() * 4.0f, back.rotation(), 60.0f},
         {back.position() + up * 1.2f + back.right() * 0.5f - back.forward() * 3.5f, back.rotation(), 60.0f}},
        MatchConfig::CarsPreviewTime * 0.5f, true);
}

void VersusGameController::PlayCountdownPreviewSequence(int count) {
    PlayCountdownCameraStep(count);
    if (count != 1) return;
    _hudCommon->SetRaceHud(!_online);
    _hudVersus->StartFilterPosList();
    _hudVersus->ShowChatButton(_online);
}

// --- The step ---------------------------------------------------------------------------------

void VersusGameController::FixedUpdate() {
    // 1 to 4.
    if (!BeginStep()) return;
    // 5 to 13: the server and offline clients hand out the factors; an online client takes
    // them from the server's state.
    StepRankedRace(true, _isServer || !_online, _abilities);
}

void VersusGameController::OnLocalPlayerFinished() {
    // 1 to 4.
    if (!HandOverToAutopilot()) return;
    // 5 and 6.
    CleanHud();
    if (_screens) _screens->GotoState(GameState::RaceFinished);
    // 7.
    if (ICar* car = _localPlayerCar.Get()) _cameraController->StartRaceEndLookAt(*car);
    // 8.
    if (!_online) {
        if (RaceCarState* record = Record(_localPlayerClientId)) OnReceiveCarState(*record);
    }
}

void VersusGameController::OnReceiveCarState(const RaceCarState& record) {
    if (!record.finished || record.clientId != _localPlayerClientId || _officialFinishPosition) return;
    _officialFinishPosition = record.rank;
    StartCoroutine(OfficialPositionRoutine());
}

Routine VersusGameController::OfficialPositionRoutine() {
    // 1.
    if (_screens && _screens->CurrentState() != GameState::RaceFinished) OnLocalPlayerFinished();
    // 2.
    const float start = Time::time();
    while (!_raceEndReceived && !_officialFinishPosition) co_await platform::engine::NextFrame();
    // 3.
    co_await platform::engine::WaitForSeconds(std::clamp(1.0f - (Time::time() - start), 0.0f, 1.0f));
    // 4.
    if (_raceEndReceived) co_return;
    if (_screens && _officialFinishPosition) _screens->ShowFinalPosition(*_officialFinishPosition);
}

// --- Online client and race end -------------------------------------------------------------

void VersusGameController::SyncRaceState(const RaceState& state) {
    MergeRaceState(state, [this](RaceCarState& local, const RaceCarState& server) {
        OnReceiveCarState(server);
        local.Energy = server.Energy;
        local.AffectingIds = server.AffectingIds;
    });
}

std::optional<std::vector<std::shared_ptr<DriverInfo>>> VersusGameController::SyncRaceEnd(RaceState& state, std::int32_t, std::int32_t,
                                                                                         std::shared_ptr<const ChestData>) {
    if (_isServer) return DriverList();
    _raceEndReceived = true;
    DismissAllPopUps();
    TakeOwnIdentities(state);
    return PlaceDrivers(state, false);
}

}  // namespace torvane
