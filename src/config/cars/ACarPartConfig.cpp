#include "config/cars/ACarPartConfig.h"

#include "config/rewards/ProfileRewards.h"
#include "foundation/Exceptions.h"

namespace torvane {

const ACarPartConfig::PartUpgradeTable& ACarPartConfig::PartUpgrades() const {
    static const PartUpgradeTable none;
    return _partUpgrades ? *_partUpgrades : none;
}

std::vector<std::shared_ptr<Store::IReward>> ACarPartConfig::UpgradeLevel::Rewards() const {
    return {std::make_shared<CarUpgradeReward>(_carId, _part, _level)};
}

std::shared_ptr<ACarPartConfig::UpgradeLevel> ACarPartConfig::CarPart::GetLevel(std::int32_t level) const {
    if (!_levels) return nullptr;
    for (const auto& entry : *_levels) {
        if (entry && entry->Level() == level) return entry;
    }
    return nullptr;
}

std::int32_t ACarPartConfig::CarPart::GetMaxLevel() const {
    if (!_levels) return 0;
    if (_levels->empty()) throw InvalidOperationException("Sequence contains no elements");
    return _levels->back() ? _levels->back()->Level() : 0;
}

}  // namespace torvane
