#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "config/OrderedMap.h"
#include "config/game/GameMode.h"
#include "config/items/ItemData.h"
#include "config/json/JsonMapFwd.h"
#include "foundation/core/UniqueId.h"

namespace torvane {

// The global tuning that belongs to no single car, part, tour or chest. Created empty with the
// configuration database and filled by injecting the game-data file; each injection replaces
// the whole record tree, so holders of an older part keep the values they were given.
class GameData {
public:
    struct GameConfig;

    struct GlobalInfo {
        // Seconds of chest unlock time bought by one unit of hard currency.
        float _secondsPerHard = 0.0f;
        std::int32_t _maxNameChanges = 0;
        std::int32_t _maxLoadouts = 0;

        float SecondsPerHard() const { return _secondsPerHard; }
        std::int32_t MaxNameChanges() const { return _maxNameChanges; }
        std::int32_t MaxLoadouts() const { return _maxLoadouts; }
    };

    struct ChestInfo {
        std::int32_t _numberOfSlots = 0;
        UniqueId _dailyChest;
        UniqueId _freeChest;
        std::vector<UniqueId> _chestCycle;
        std::vector<UniqueId> _tutorialChests;
        std::int32_t _maxDailyUnlockPoints = 0;
        std::int32_t _minDailyUnlockPoints = 0;

        std::int32_t NumberOfSlots() const { return _numberOfSlots; }
        const UniqueId& DailyChest() const { return _dailyChest; }
        const UniqueId& FreeChest() const { return _freeChest; }
        const std::vector<UniqueId>& ChestCycle() const { return _chestCycle; }
        const std::vector<UniqueId>& TutorialChests() const { return _tutorialChests; }
        std::int32_t MaxDailyUnlockPoints() const { return _maxDailyUnlockPoints; }
        std::int32_t MinDailyUnlockPoints() const { return _minDailyUnlockPoints; }
    };

    // Energy charging of the ability bar in one game mode.
    struct AbilityConfig {
        bool _enabled = false;
        // Entry i is for race position i + 1.
        std::vector<float> _chargePerSecondPerPosition;
        float _chargePerSecondOfDrift = 0.0f;
        float _chargePerSecondOfBrake = 0.0f;
        float _chargePerSecondOfSlipstreaming = 0.0f;
        std::vector<float> _chargePerOvertake;

        bool Enabled() const { return _enabled; }
        void SetEnabled(bool enabled) { _enabled = enabled; }
        const std::vector<float>& ChargePerSecond() const { return _chargePerSecondPerPosition; }
        float ChargePerSecondOfDrift() const { return _chargePerSecondOfDrift; }
        float ChargePerSecondOfBrake() const { return _chargePerSecondOfBrake; }
        float ChargePerSecondOfSlipstreaming() const { return _chargePerSecondOfSlipstreaming; }
        const std::vector<float>& ChargePerOvertake() const { return _chargePerOvertake; }
    };

    struct SlipStreamingConfig {
        bool _enabled = false;
        float _minWidth = 0.0f;  // metres
        float _maxWidth = 0.0f;  // metres
        float _lifeTime = 0.0f;  // seconds a trail block lives
        float _minSpeed = 0.0f;  // m/s before a car lays trail blocks
        float _bonus = 0.0f;
        float _minBonus = 0.0f;

        bool Enabled() const { return _enabled; }
        float MinWidth() const { return _minWidth; }
        float MaxWidth() const { return _maxWidth; }
        float LifeTime() const { return _lifeTime; }
        float MinSpeed() const { return _minSpeed; }
        float Bonus() const { return _bonus; }
        float MinBonus() const { return _minBonus; }
    };

    struct GameModeInfo {
        std::int32_t _laps = 0;
        std::int32_t _maxPlayers = 0;
        std::shared_ptr<AbilityConfig> ability;
        std::shared_ptr<const SlipStreamingConfig> _slipStreaming;

        std::int32_t Laps() const { return _laps; }
        std::int32_t MaxPlayers() const { return _maxPlayers; }
        const std::shared_ptr<AbilityConfig>& GetAbilityConfig() const { return ability; }
        const std::shared_ptr<const SlipStreamingConfig>& GetSlipStreamingConfig() const { return _slipStreaming; }
    };

    struct RarityItem {
        std::int32_t _initialLevel = 0;
        float _softCost = 0.0f;
        float _hardCost = 0.0f;

        std::int32_t InitialLevel() const { return _initialLevel; }
        float SoftCost() const { return _softCost; }
        float HardCost() const { return _hardCost; }
    };

    using RarityTable = OrderedMap<ItemData::Rarity, RarityItem>;
    // None until the game-data file was injected.
    const std::shared_ptr<const GameConfig>& Config() const { return _config; }
    void ReceiveData(std::shared_ptr<const GameConfig> data) { _config = std::move(data); }

private:
    std::shared_ptr<const GameConfig> _config;
};

// The record of the game-data file.
struct GameData::GameConfig {
    static constexpr std::string_view FullTypeName = "GameData.GameConfig";

    GameData::GlobalInfo _global;
    GameData::ChestInfo _chest;
    // Versus, TimeTrial and Tutorial; a mode the file lacks is a key-not-found error.
    OrderedMap<GameMode, GameData::GameModeInfo> _modes;
    // The four rarities; a rarity the file lacks is a key-not-found error.
    GameData::RarityTable _rarity;

    const GameData::GlobalInfo& Global() const { return _global; }
    const GameData::ChestInfo& Chest() const { return _chest; }
    const OrderedMap<GameMode, GameData::GameModeInfo>& Modes() const { return _modes; }
    const GameData::RarityTable& Rarity() const { return _rarity; }

    // Run when the file is loaded: every game mode and rarity is listed, laps and seats can
    // be counted, the versus seats give the reward line two ends, and the slipstream of a
    // mode that has it is a trail with a life and bonuses added to 1. Throws a
    // ConfigLoadError naming the field.
    void Validate() const;
};

}  // namespace torvane
