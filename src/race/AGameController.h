/*
 * Declares the abstract component that carries one match from set-up through adding cars,
 * countdown and race to its end and release; derived controllers supply the behaviour. On a
 * client, SetClientOnlyDependencies comes before Setup. The same 16-bit client id names a car in
 * the calls that add it, remove it and feed it inputs. The base itself holds only what callers
 * read back: the car and driver maps, the current race state, the analytics and the time-out
 * event.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/game/GameData.h"
#include "config/game/RubberBand.h"
#include "config/tours/TrackData.h"
#include "foundation/containers/ClientIdMap.h"
#include "foundation/core/UniqueId.h"
#include "platform/engine/core/Event.h"
#include "platform/engine/core/ScriptBehaviour.h"
#include "race/DriverInfo.h"
#include "race/MatchConfig.h"
#include "race/RaceAnalytics.h"
#include "race/RaceState.h"
#include "simulation/EngineTypes.h"
#include "simulation/ILayerAssigner.h"
#include "simulation/UserInput.h"

namespace torvane {

// Declaring these is enough because they appear here only behind references, pointers and shared
// pointers; code that dereferences one needs its header.
class AssistConfig;
class IAssistPreferences;
class BotBehaviourConfig;
class ChestData;
class ICar;
class IRaceScreens;
struct PlayerDeck;

// The race controller as match clients and the per-match server talk to it: one component
// per match, on client and server alike.
class AGameController : public platform::engine::ScriptBehaviour {
public:
    using Cars = ClientIdMap<ICar*>;
    using Drivers = ClientIdMap<std::shared_ptr<DriverInfo>>;

    // Client only, before Setup: the application around the race (may be the do-nothing form)
    // and the device's assist choices (none: the device preference store).
    virtual void SetClientOnlyDependencies(std::shared_ptr<IRaceScreens> screens, std::shared_ptr<const AssistConfig> assistConfig,
                                           std::shared_ptr<const IAssistPreferences> preferences) = 0;
    // matchConfig and slipStreamingConfig are plain references, which keep nothing alive.
    // CarSpawner stores the slip-streaming reference it is given, so a controller that passes this
    // one on needs it to outlive the spawner.
    virtual void Setup(std::shared_ptr<const TrackData> track, const MatchConfig& matchConfig, std::shared_ptr<const RubberBand> rubberBand,
                       bool isServer, bool online, std::shared_ptr<const ILayerAssigner> layerAssigner,
                       const GameData::SlipStreamingConfig& slipStreamingConfig) = 0;
    virtual void AddLocalPlayerCar(std::int16_t clientId, const UniqueId& publicId, const std::string& playerName, const UniqueId& flagId,
                                   const UniqueId& profileImageId, std::shared_ptr<const PlayerDeck> deck, int spawnSlot) = 0;
    virtual void AddBotCar(std::int16_t clientId, const UniqueId& publicId, const std::string& playerName, const UniqueId& flagId,
                           const UniqueId& profileImageId, std::shared_ptr<const PlayerDeck> deck, const BotBehaviourConfig& config,
                           int spawnSlot) = 0;
    virtual void AddCar(std::int16_t clientId, const UniqueId& publicId, const std::string& playerName, const UniqueId& flagId,
                        const UniqueId& profileImageId, std::shared_ptr<const PlayerDeck> deck, int spawnSlot) = 0;
    virtual void RemoveCar(std::int16_t clientId) = 0;
    virtual void StartCountDownServer(std::function<void()> onEnd, float countDownFor) = 0;
    virtual void StartCountDownClient(std::function<void()> onEnd, float countDownFor) = 0;
    virtual void OnReceiveEmojiClient(int emojiId, std::int16_t senderClientId) = 0;
    virtual void OnReceiveDestroyAbilityClient(std::int16_t abilityId) = 0;
    virtual bool OnReceiveUseAbility(int index, std::int16_t abilityId, float netTime, std::int16_t ownerId, Vector3 position) = 0;
    // This and the next two take a callback to be called later, unlike the OnReceive methods
    // above, which are handed the data of something that has happened.
    virtual void OnAbilityFinished(std::function<void(std::int16_t)> callback) = 0;
    virtual void OnPlayerPressEmoji(std::function<void(int)> callback) = 0;
    virtual void OnPlayerPressAbility(std::function<void(int)> callback) = 0;
    virtual void StartRace() = 0;
    virtual void AbortRace() = 0;
    virtual void Release() = 0;
    // The drivers with their final places; none where the mode has no race end.
    virtual std::optional<std::vector<std::shared_ptr<DriverInfo>>> SyncRaceEnd(RaceState& state, std::int32_t trophies, std::int32_t prize,
                                                                                std::shared_ptr<const ChestData> chest) = 0;
    // Takes the state read-only, whereas SyncRaceEnd takes a mutable reference and may change the
    // caller's object.
    virtual void SyncRaceState(const RaceState& state) = 0;
    // The bare pointer carries no length, so count must not exceed the number of inputs it points
    // to.
    virtual void ServerReceiveInputs(std::int16_t clientId, UserInput* inputs, int count) = 0;

    // None after Release.
    const std::shared_ptr<Cars>& AllCars() const { return _allCars; }
    // Like its neighbours, it returns a reference to the member pointer itself; copy the shared
    // pointer to keep the object beyond Release.
    const std::shared_ptr<Drivers>& AllDrivers() const { return _allDrivers; }
    const std::shared_ptr<RaceState>& CurrentState() const { return _currentState; }
    RaceAnalytics& RaceAnalyticsData() { return _raceAnalytics; }
    // Raised on a resume after a pause longer than the disconnect time-out.
    platform::engine::Event<>& OnTimeout() { return _onTimeout; }

protected:
    // These three pointers start null and nothing in this class fills them, so the derived
    // controller has to create the objects.
    std::shared_ptr<Cars> _allCars;
    std::shared_ptr<Drivers> _allDrivers;
    std::shared_ptr<RaceState> _currentState;
    RaceAnalytics _raceAnalytics;
    platform::engine::Event<> _onTimeout;
};

}  // namespace torvane
