#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "config/CarParams.h"
#include "config/OrderedMap.h"
#include "config/cars/ACarPartConfig.h"
#include "config/game/GameData.h"
#include "config/items/CollectibleItemData.h"
#include "config/store/IWallet.h"
#include "foundation/core/Exceptions.h"
#include "foundation/core/Logger.h"

namespace torvane {

using PartLevels = OrderedMap<CarPartIdentifier, std::int32_t>;

// The common base of the car record and the six part records: an authored collectible that
// receives its injected config by id.
template <typename TConfig>
class CarPartBaseData : public CollectibleItemData {
public:
    using ConfigType = TConfig;
    class Item;

    // None until injected.
    const std::shared_ptr<const TConfig>& Config() const { return _config; }
    void ReceiveData(std::shared_ptr<const TConfig> data) { _config = std::move(data); }

    std::vector<CarPartIdentifier> GetSupportedParts() const {
        return _config ? _config->PartUpgrades().Keys() : std::vector<CarPartIdentifier>{};
    }

    // The stat vector with each listed part at its level: the base plus every listed level at
    // or below the reached one, added one at a time in list order. The base vector itself when
    // nothing is added; all zeros without a config or base.
    std::shared_ptr<const CarParams> ComputeCarParams(const PartLevels& partsInfo) const {
        if (!_config || !_config->BaseParams()) return std::make_shared<const CarParams>();
        std::shared_ptr<const CarParams> acc = _config->BaseParams();
        for (const auto& [part, reached] : partsInfo) {
            const auto* upgrades = _config->PartUpgrades().Find(part);
            if (!upgrades || !upgrades->GetLevels()) continue;
            for (const auto& level : *upgrades->GetLevels()) {
                // A loaded config holds no null level; one built otherwise adds nothing there.
                if (!level) continue;
                if (level->Level() > reached) break;
                acc = std::make_shared<const CarParams>(*acc + level->PartParams());
            }
        }
        return acc;
    }

    // A record without its config cannot be owned: the error names the record.
    void RequireConfig() const {
        if (_config) return;
        const std::string message = "Configuration record " + _id.ToString() + " (" + _titleKey +
                                    ") has no injected config: its configuration file holds no entry for this id";
        Logger::LogError("{0}", message);
        throw InvalidOperationException(message);
    }

private:
    std::shared_ptr<const TConfig> _config;
};

// An owned car or part: the current and maximum level of each upgradeable part, the upgrade
// questions of the car and deck screens, and the stat vectors at those levels.
template <typename TConfig>
class CarPartBaseData<TConfig>::Item : public ItemData::BaseItem {
public:
    using Record = CarPartBaseData<TConfig>;

    // ownedLevels: the player's levels of this item by part, or none for an item that holds
    // none yet. The record must hold its config; a rarity the table lacks is a key-not-found error.
    Item(std::shared_ptr<const Record> record, const GameData::RarityTable& rarityTable, const PartLevels* ownedLevels)
        : ItemData::BaseItem(Checked(record)), _baseData(std::move(record)) {
        Update(rarityTable, ownedLevels);
    }

    const std::shared_ptr<const Record>& BaseData() const { return _baseData; }

    std::int32_t GetCurrentLevel() const { return GetCurrentLevel(CarPartIdentifier::master); }
    std::int32_t GetCurrentLevel(CarPartIdentifier part) const {
        const auto* level = _partsUpgradeLevel.Find(part);
        return level ? *level : 0;
    }

    // Clamped to [0, the part's maximum]; a part the item does not have changes nothing.
    void SetCurrentLevel(CarPartIdentifier part, std::int32_t level) {
        _currentAttributes.reset();
        _maxedAttributes.reset();
        if (auto* current = _partsUpgradeLevel.Find(part)) *current = std::clamp(level, 0, GetMaxLevel(part));
    }

    std::int32_t GetMaxLevel(CarPartIdentifier part) const {
        const auto* upgrades = _baseData->Config()->PartUpgrades().Find(part);
        return upgrades ? upgrades->GetMaxLevel() : 0;
    }

    bool CanUpgrade() const { return CanUpgrade(CarPartIdentifier::master); }
    bool CanUpgrade(CarPartIdentifier part) const { return GetCurrentLevel(part) < GetMaxLevel(part); }

    std::shared_ptr<ACarPartConfig::UpgradeLevel> GetNextPartUpgrade() const { return GetNextPartUpgrade(CarPartIdentifier::master); }
    std::shared_ptr<ACarPartConfig::UpgradeLevel> GetNextPartUpgrade(CarPartIdentifier part) const {
        if (!CanUpgrade(part)) return nullptr;
        const auto* upgrades = _baseData->Config()->PartUpgrades().Find(part);
        return upgrades ? upgrades->GetLevel(GetCurrentLevel(part) + 1) : nullptr;
    }

    // The cards held reach the next master level's card price (after its discount). A missing
    // next level cannot be bought.
    bool CanUpgradeWithItems() const {
        if (!CanUpgrade()) return false;
        const auto next = GetNextPartUpgrade();
        return next && Amount() >= next->BuyInfo().ItemCurrency().Value();
    }

    bool CanUpgradeWithItemsAndSoft(const Store::IWallet& wallet) const {
        if (!CanUpgradeWithItems()) return false;
        return wallet.HasEnoughSoftCurrency(GetNextPartUpgrade()->BuyInfo().SoftCurrency().Value());
    }

    std::shared_ptr<const CarParams> SimulateAttributesAfterNextUpgrade() const {
        return SimulateAttributesAfterNextUpgrade(CarPartIdentifier::master);
    }
    std::shared_ptr<const CarParams> SimulateAttributesAfterNextUpgrade(CarPartIdentifier part) const {
        PartLevels levels = _partsUpgradeLevel;
        if (auto* level = levels.Find(part)) *level = std::clamp(*level + 1, 0, GetMaxLevel(part));
        return _baseData->ComputeCarParams(levels);
    }

    // Cached until a level changes.
    const std::shared_ptr<const CarParams>& CurrentAttributes() const {
        if (!_currentAttributes) _currentAttributes = _baseData->ComputeCarParams(_partsUpgradeLevel);
        return _currentAttributes;
    }
    const std::shared_ptr<const CarParams>& MaxedAttributes() const {
        if (!_maxedAttributes) _maxedAttributes = _baseData->ComputeCarParams(_partsMaxUpgradeLevel);
        return _maxedAttributes;
    }
    const std::shared_ptr<const CarParams>& BaseAttributes() const { return _baseData->Config()->BaseParams(); }

    const PartLevels& PartsUpgradeLevel() const { return _partsUpgradeLevel; }
    const PartLevels& PartsMaxUpgradeLevel() const { return _partsMaxUpgradeLevel; }

private:
    static const Record& Checked(const std::shared_ptr<const Record>& record) {
        if (!record) throw ArgumentException("An owned item needs its record.", "record");
        record->RequireConfig();
        return *record;
    }

    // The master level is at least the rarity's initial level and at most the last listed
    // level; other parts start at their owned level (0 without one), capped likewise.
    void Update(const GameData::RarityTable& rarityTable, const PartLevels* ownedLevels) {
        const auto& config = *_baseData->Config();
        const std::int32_t initial = rarityTable.At(config.Rarity()).InitialLevel();
        _partsMaxUpgradeLevel.Clear();
        for (const auto& [part, upgrades] : config.PartUpgrades()) _partsMaxUpgradeLevel.Set(part, GetMaxLevel(part));
        _partsUpgradeLevel.Clear();
        for (const auto& [part, upgrades] : config.PartUpgrades()) {
            const std::int32_t maxLevel = GetMaxLevel(part);
            const std::int32_t* owned = ownedLevels ? ownedLevels->Find(part) : nullptr;
            std::int32_t level = 0;
            if (part == CarPartIdentifier::master) {
                level = std::min(owned ? std::max(*owned, initial) : initial, maxLevel);
            } else if (owned) {
                level = std::min(*owned, maxLevel);
            }
            _partsUpgradeLevel.Set(part, level);
        }
        _currentAttributes.reset();
        _maxedAttributes.reset();
    }

    std::shared_ptr<const Record> _baseData;
    PartLevels _partsUpgradeLevel;
    PartLevels _partsMaxUpgradeLevel;
    mutable std::shared_ptr<const CarParams> _currentAttributes;
    mutable std::shared_ptr<const CarParams> _maxedAttributes;
};

// The owned-item class of one record kind: its record as that kind.
template <typename TData>
class TypedPartItem : public CarPartBaseData<typename TData::ConfigType>::Item {
public:
    using Base = typename CarPartBaseData<typename TData::ConfigType>::Item;
    using Base::Base;

    std::shared_ptr<const TData> Data() const {
        if (!this->BaseData()) return nullptr;
        auto data = std::dynamic_pointer_cast<const TData>(this->BaseData());
        if (!data) throw std::bad_cast();
        return data;
    }
};

}  // namespace torvane
