/*
 * Holds the record of the "Game" file and the tables that map its JSON onto C++ members. The JSON
 * object becomes a GameInfo with a nested GlobalInfo, and ReceiveData hands the finished object to
 * GameConfig, from which readers take it through Info().
 */
#pragma once

#include <cstdint>
#include <memory>

#include "config/json/JsonMapping.h"

namespace torvane::ConfigInjection::Test {

// The configuration-injection sample's one-object record: the "Game" file.
class GameConfig {
public:
    class GlobalInfo {
    public:
        float SecondsPerHard() const { return _secondsPerHard; }
        std::int32_t VictoryRewardDailyLimit() const { return _victoryRewardDailyLimit; }
        std::int32_t SeasonResetStartLeague() const { return _seasonResetStartLeague; }
        std::int32_t MaxNameChanges() const { return _maxNameChanges; }
        std::int32_t MaxLoadouts() const { return _maxLoadouts; }
        float SynergyDamageIncrease() const { return _synergyDamageIncrease; }

    private:
        // Fields() below forms pointers to the private members, which needs this friendship.
        friend struct JsonMap<GlobalInfo>;

        // The initial values are what a default-constructed GlobalInfo reports.
        float _secondsPerHard = 0.0f;
        std::int32_t _victoryRewardDailyLimit = 0;
        std::int32_t _seasonResetStartLeague = 0;
        std::int32_t _maxNameChanges = 0;
        std::int32_t _maxLoadouts = 0;
        float _synergyDamageIncrease = 0.0f;
    };

    class GameInfo {
    public:
        const GlobalInfo& Global() const { return _global; }

    private:
        friend struct JsonMap<GameInfo>;

        GlobalInfo _global;
    };

    // Null until ReceiveData has run, so test it or wait for the injection to complete.
    const std::shared_ptr<const GameInfo>& Info() const { return _info; }
    // Replaces the whole record at once; a reader that copied the earlier shared pointer keeps its
    // old, unchanged object.
    void ReceiveData(std::shared_ptr<const GameInfo> info) { _info = std::move(info); }

private:
    std::shared_ptr<const GameInfo> _info;
};

}  // namespace torvane::ConfigInjection::Test

// The specialization must be visible before JsonMap is first used for this type, so it stands
// beside the class.
template <>
struct torvane::JsonMap<torvane::ConfigInjection::Test::GameConfig::GlobalInfo> {
    using T = torvane::ConfigInjection::Test::GameConfig::GlobalInfo;
    static constexpr auto Fields() {
        return std::tuple{Field("secondsPerHard", &T::_secondsPerHard),
                          Field("victoryRewardDailyLimit", &T::_victoryRewardDailyLimit),
                          Field("seasonResetStartLeague", &T::_seasonResetStartLeague),
                          Field("maxNameChanges", &T::_maxNameChanges),
                          Field("maxLoadouts", &T::_maxLoadouts),
                          Field("synergyDamageIncrease", &T::_synergyDamageIncrease)};
    }
};

template <>
struct torvane::JsonMap<torvane::ConfigInjection::Test::GameConfig::GameInfo> {
    using T = torvane::ConfigInjection::Test::GameConfig::GameInfo;
    // The nested object sits under the key "global", so maxLoadouts is read from
    // global.maxLoadouts.
    static constexpr auto Fields() { return std::tuple{Field("global", &T::_global)}; }
};
