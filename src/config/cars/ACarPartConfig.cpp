/*
 * Checks a loaded config and answers questions about its upgrade levels. Validate replays the
 * upgrades: it starts from the base vector, adds the stats of each level in table and list order,
 * and tests the running total after each step. That test is virtual, so a derived config can set
 * stricter bounds over the same walk.
 */
#include "config/cars/ACarPartConfig.h"

#include "config/loading/ConfigCheck.h"
#include "config/rewards/ProfileRewards.h"
#include "foundation/core/Exceptions.h"

namespace torvane {

namespace {

// Pairs each value with its name so that the error points at the exact stat, such as
// "partUpgrades.master.levels[2].partParams.mass".
void CheckFinite(const CarParams& params, const std::string& field) {
    const std::pair<float, const char*> values[] = {
        {params.TopSpeed, "topSpeed"},
        {params.AirDragCoeff, "airDragCoeff"},
        {params.DynamicFriction, "dynamicFriction"},
        {params.StaticFrictionThreshold, "staticFrictionThreshold"},
        {params.TopSpeedPercent, "topSpeedPercent"},
        {params.BreakConstant, "breakConstant"},
        {params.MaxSteerAngle, "maxSteerAngle"},
        {params.GroundRollingDrag, "groundRollingDrag"},
        {params.Mass, "mass"},
        {params.AxelDistance, "axelDistance"},
        {params.DriftControl, "driftControl"},
        {params.NitroDuration, "nitroDuration"},
        {params.NitroPower, "nitroPower"},
    };
    for (const auto& [value, name] : values) ConfigCheck::Finite(value, field + "." + name);
}

}  // namespace

void ACarPartConfig::Validate() const {
    CarParams reached;
    if (_baseParams) {
        CheckFinite(*_baseParams, "baseParams");
        reached = *_baseParams;
    }
    CheckReached(reached, "baseParams");
    for (const auto& [part, upgrades] : PartUpgrades()) {
        // A part without a list adds nothing and is accepted; a list that is present but empty is
        // refused below, since GetMaxLevel throws on one.
        if (!upgrades.GetLevels()) continue;
        const auto& levels = *upgrades.GetLevels();
        const std::string field = "partUpgrades." + std::string(EnumName(part)) + ".levels";
        if (levels.empty()) ConfigCheck::Fail(field, "a listed part needs at least one level");
        for (std::size_t i = 0; i < levels.size(); ++i) {
            const std::string levelField = field + "[" + std::to_string(i) + "]";
            if (!levels[i]) ConfigCheck::Fail(levelField, "the level is null");
            CheckFinite(levels[i]->PartParams(), levelField + ".partParams");
            // The total carries on from part to part and does not restart at the base. With a mass
            // of 10 and levels adding -4 and then -7, the second level reaches -1 and fails.
            reached = reached + levels[i]->PartParams();
            CheckReached(reached, levelField + ".partParams");
        }
    }
}

void ACarPartConfig::CheckReached(const CarParams& reached, const std::string& field) const {
    ConfigCheck::NotNegative(reached.Mass, field + ".mass");
    ConfigCheck::NotNegative(reached.TopSpeed, field + ".topSpeed");
    ConfigCheck::NotNegative(reached.AirDragCoeff, field + ".airDragCoeff");
    ConfigCheck::NotNegative(reached.AxelDistance, field + ".axelDistance");
}

const ACarPartConfig::PartUpgradeTable& ACarPartConfig::PartUpgrades() const {
    // A static table lets the function return a reference that outlives the call when the config
    // has no upgrades.
    static const PartUpgradeTable none;
    return _partUpgrades ? *_partUpgrades : none;
}

std::vector<std::shared_ptr<Store::IReward>> ACarPartConfig::UpgradeLevel::Rewards() const {
    // The car id and part come from SetCarId and SetPart, so those must have run before the reward
    // can name the right owner.
    return {std::make_shared<CarUpgradeReward>(_carId, _part, _level)};
}

std::shared_ptr<ACarPartConfig::UpgradeLevel> ACarPartConfig::CarPart::GetLevel(std::int32_t level) const {
    if (!_levels) return nullptr;
    for (const auto& entry : *_levels) {
        // Matches the level number, not the position: in a list of levels 2 and 3, level 2 is the
        // entry at index 0.
        if (entry && entry->Level() == level) return entry;
    }
    return nullptr;
}

std::int32_t ACarPartConfig::CarPart::GetMaxLevel() const {
    if (!_levels) return 0;
    if (_levels->empty()) throw InvalidOperationException("Sequence contains no elements");
    // Relies on the ascending order of the list: the last entry is taken as the highest without a
    // scan, and a null last entry gives 0.
    return _levels->back() ? _levels->back()->Level() : 0;
}

}  // namespace torvane
