#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "config/game/PhysicsStatsFactor.h"
#include "config/json/JsonMapFwd.h"
#include "foundation/core/UniqueId.h"

namespace torvane {

// The authored record of one ability kind (EMP, spikes, nitro), receiving its tuning by id.
// The kinds' behaviours derive from it.
class AbilityData : public IUniquelyIdentified {
public:
    struct AbilityConfig {
        static constexpr std::string_view FullTypeName = "AbilityData.AbilityConfig";

        // No behaviour reads it.
        std::int32_t Type = 0;
        // Energy units a use costs.
        std::int32_t EnergyCost = 0;
        // The behaviour's lifetime, seconds.
        float DurationSeconds = 0.0f;
        // Seconds before the slot can be used again.
        float Cooldown = 0.0f;
        torvane::PhysicsStatsFactor PhysicsStatsFactor;
    };

    class Item;

    ~AbilityData() override = default;

    UniqueId GetUniqueId() const override { return _id; }
    // The asset class of the kind: "EmpAbility", "SpikeAbility" or "NitroAbility".
    const std::string& Kind() const { return _kind; }
    const std::string& TitleKey() const { return _titleKey; }
    std::string Title() const;
    const std::string& Icon() const { return _icon; }
    const std::string& ActivatingIcon() const { return _activatingIcon; }
    const std::string& TagIcon() const { return _tagIcon; }
    // Resource name of the effect's object template.
    const std::string& EffectPrefabName() const { return _effectPrefabName; }

    // None until injected.
    const std::shared_ptr<const AbilityConfig>& Config() const { return _config; }
    virtual void ReceiveData(std::shared_ptr<const AbilityConfig> data) { _config = std::move(data); }

private:
    friend struct JsonMap<AbilityData>;

    std::string _kind;
    std::string _titleKey;
    std::string _icon;
    std::string _activatingIcon;
    std::string _tagIcon;
    std::string _effectPrefabName;
    UniqueId _id;
    std::shared_ptr<const AbilityConfig> _config;
};

// An ability of a deck at a level; its values are the ability's current config whatever the level.
class AbilityData::Item {
public:
    Item(std::shared_ptr<const AbilityData> data, std::int32_t level) : _data(std::move(data)), _level(level) {}

    const std::shared_ptr<const AbilityData>& Data() const { return _data; }
    std::int32_t Level() const { return _level; }
    UniqueId GetUniqueId() const { return _data->GetUniqueId(); }
    std::int32_t EnergyCost() const { return _data->Config()->EnergyCost; }
    float DurationSeconds() const { return _data->Config()->DurationSeconds; }
    float Cooldown() const { return _data->Config()->Cooldown; }
    const torvane::PhysicsStatsFactor& GetPhysicsStatsFactor() const { return _data->Config()->PhysicsStatsFactor; }

private:
    std::shared_ptr<const AbilityData> _data;
    std::int32_t _level;
};

}  // namespace torvane
