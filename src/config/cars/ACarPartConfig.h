#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/CarParams.h"
#include "config/OrderedMap.h"
#include "config/items/ItemData.h"
#include "config/json/JsonMapFwd.h"
#include "config/rewards/CarPartIdentifier.h"
#include "config/store/BuyableInfo.h"
#include "config/store/IBuyable.h"

namespace torvane {

// The injected config of one car or part: its base stat vector, rarity, the tour from which
// it is available and its upgrade table. Created by the JSON reader; a later injection
// replaces the whole object.
class ACarPartConfig {
public:
    using CarParams = torvane::CarParams;
    using CarPartIdentifier = torvane::CarPartIdentifier;
    class UpgradeLevel;
    class CarPart;
    using PartUpgradeTable = OrderedMap<CarPartIdentifier, CarPart>;

    virtual ~ACarPartConfig() = default;

    const std::string& Name() const { return _name; }
    ItemData::Rarity Rarity() const { return _rarity; }
    bool IsStarter() const { return _isStarter; }
    std::int32_t UnlockedTour() const { return _unlockedTour; }
    // None when the file gives no base.
    const std::shared_ptr<const CarParams>& BaseParams() const { return _baseParams; }
    const PartUpgradeTable& PartUpgrades() const;

    // Run when the file is loaded: every listed part has levels and none of them is null,
    // every stat is a finite number, and the vector reached at the base and at each level
    // passes CheckReached. Throws a ConfigLoadError naming the field.
    virtual void Validate() const;

protected:
    ACarPartConfig() = default;

    // A part adds to a deck: its mass, top speed, drag and wheelbase never go below 0.
    // field: where the vector was reached ("baseParams", "partUpgrades.master.levels[2].partParams").
    virtual void CheckReached(const CarParams& reached, const std::string& field) const;

    friend struct JsonMap<ACarPartConfig>;

    std::string _name;
    ItemData::Rarity _rarity = ItemData::Rarity::Common;
    bool _isStarter = false;
    std::int32_t _unlockedTour = 0;
    std::shared_ptr<const CarParams> _baseParams;
    std::shared_ptr<PartUpgradeTable> _partUpgrades;
};

// One level of an upgradeable part: its price and the stats it adds once reached. Buying it
// through the store grants the level.
class ACarPartConfig::UpgradeLevel final : public Store::IBuyable {
public:
    UniqueId GetUniqueId() const override { return _id; }
    // One new CarUpgradeReward of (CarId, Part, Level) on every call.
    std::vector<std::shared_ptr<Store::IReward>> Rewards() const override;
    const Store::BuyableInfo& BuyInfo() const override { return _buyInfo; }

    std::int32_t Level() const { return _level; }
    const CarParams& PartParams() const { return _partParams; }
    // Not in the file: the owning record and the key the level is listed under, set once all
    // files are injected.
    const UniqueId& CarId() const { return _carId; }
    void SetCarId(const UniqueId& carId) { _carId = carId; }
    CarPartIdentifier Part() const { return _part; }
    void SetPart(CarPartIdentifier part) { _part = part; }

private:
    friend struct JsonMap<UpgradeLevel>;

    UniqueId _id;
    std::int32_t _level = 0;
    Store::BuyableInfo _buyInfo;
    CarParams _partParams;
    UniqueId _carId;
    CarPartIdentifier _part = CarPartIdentifier::master;
};

// The levels of one upgradeable part, in ascending level order.
class ACarPartConfig::CarPart {
public:
    using Levels = std::vector<std::shared_ptr<UpgradeLevel>>;

    // None when the file gives no list.
    const std::optional<Levels>& GetLevels() const { return _levels; }
    // The first entry with that level number; none when there is none.
    std::shared_ptr<UpgradeLevel> GetLevel(std::int32_t level) const;
    // The last entry's level; 0 without a list; a present empty list is an empty-sequence error.
    std::int32_t GetMaxLevel() const;

private:
    friend struct JsonMap<CarPart>;

    std::optional<Levels> _levels;
};

}  // namespace torvane
