/*
 * Maps the two JSON records of an ability: the authored one and its tuning, which are read
 * separately and meet in AbilityData::ReceiveData.
 */
#pragma once

#include "config/driving/AbilityData.h"
#include "config/game/PhysicsStatsFactorJson.h"

namespace torvane {

template <>
struct JsonMap<AbilityData::AbilityConfig> {
    using T = AbilityData::AbilityConfig;
    // These keys begin with a capital, unlike those of the authored record below; the spelling is
    // part of the file format.
    static constexpr auto Fields() {
        return std::tuple{Field("Type", &T::Type), Field("EnergyCost", &T::EnergyCost), Field("DurationSeconds", &T::DurationSeconds),
                          Field("Cooldown", &T::Cooldown), Field("PhysicsStatsFactor", &T::PhysicsStatsFactor)};
    }
};

template <>
struct JsonMap<AbilityData> {
    using T = AbilityData;
    // The config has no key, so a freshly read ability has none until ReceiveData sets it.
    static constexpr auto Fields() {
        return std::tuple{Field("kind", &T::_kind),
                          Field("titleKey", &T::_titleKey),
                          Field("icon", &T::_icon),
                          Field("activatingIcon", &T::_activatingIcon),
                          Field("tagIcon", &T::_tagIcon),
                          Field("effectPrefabName", &T::_effectPrefabName),
                          Field("id", &T::_id)};
    }
};

}  // namespace torvane
