#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/items/ItemData.h"
#include "config/json/JsonMapFwd.h"

namespace torvane {

// A loot box: an item with a model and an injected config of its kind, timings and drop rows.
class ChestData final : public ItemData {
public:
    enum class ChestType { Unknown = 0, Daily = 1, Free = 2, Cycle = 3, Store = 4, Tutorial = 5, Quest = 6, Clan = 7 };

    // One drop row, for one tour (for Clan chests, one level).
    struct ChestRewards {
        std::int32_t _tour = 0;
        std::int32_t _level = 0;
        std::int32_t _minSoft = 0;
        std::int32_t _maxSoft = 0;
        float _softDropRate = 0.0f;
        std::int32_t _minHard = 0;
        std::int32_t _maxHard = 0;
        float _hardDropRate = 0.0f;
        float _carsQuantity = 0.0f;
        std::int32_t _carsStacks = 0;
        float _charactersQuantity = 0.0f;
        std::int32_t _charactersStacks = 0;
        float _consumablesQuantity = 0.0f;
        std::int32_t _consumablesStacks = 0;
        float _commonQuantity = 0.0f;
        std::int32_t _commonStacks = 0;
        float _rareQuantity = 0.0f;
        std::int32_t _rareStacks = 0;
        float _epicQuantity = 0.0f;
        std::int32_t _epicStacks = 0;
        float _legendaryQuantity = 0.0f;
        std::int32_t _legendaryStacks = 0;

        std::int32_t Tour() const { return _tour; }
        std::int32_t Level() const { return _level; }
        std::int32_t MinSoft() const { return _minSoft; }
        std::int32_t MaxSoft() const { return _maxSoft; }
        float SoftDropRate() const { return _softDropRate; }
        std::int32_t MinHard() const { return _minHard; }
        std::int32_t MaxHard() const { return _maxHard; }
        float HardDropRate() const { return _hardDropRate; }
        float CarsQuantity() const { return _carsQuantity; }
        std::int32_t CarsStacks() const { return _carsStacks; }
        float CommonQuantity() const { return _commonQuantity; }
        std::int32_t CommonStacks() const { return _commonStacks; }
        float RareQuantity() const { return _rareQuantity; }
        std::int32_t RareStacks() const { return _rareStacks; }
        float EpicQuantity() const { return _epicQuantity; }
        std::int32_t EpicStacks() const { return _epicStacks; }
        float LegendaryQuantity() const { return _legendaryQuantity; }
        std::int32_t LegendaryStacks() const { return _legendaryStacks; }

        std::int32_t MinCarsQuantity() const;
        // The quantity as stored, its floor and its ceiling; 0 for a value outside the rarities.
        float GetQuantityByRarity(ItemData::Rarity rarity) const;
        std::int32_t GetMinQuantityByRarity(ItemData::Rarity rarity) const;
        std::int32_t GetMaxQuantityByRarity(ItemData::Rarity rarity) const;
        std::int32_t GetStacksByRarity(ItemData::Rarity rarity) const;
    };

    // A chest the player holds; defined with the metagame's chests, which own its timing rules.
    class Item;

    struct ChestConfig {
        static constexpr std::string_view FullTypeName = "ChestData.ChestConfig";

        // The chest's name in the file; the shown title is the record's localised title.
        std::string _name;
        ChestType _type = ChestType::Unknown;
        // Seconds to unlock, and between two free or daily chests.
        std::int32_t _unlockTime = 0;
        std::int32_t _maxAccumulated = 0;
        std::int32_t _unlockPoints = 0;
        std::vector<ChestRewards> _items;

        const std::string& Name() const { return _name; }
        ChestType Type() const { return _type; }
        std::int32_t UnlockTime() const { return _unlockTime; }
        std::int32_t MaxAccumulated() const { return _maxAccumulated; }
        std::int32_t UnlockPoints() const { return _unlockPoints; }
        const std::vector<ChestRewards>& Items() const { return _items; }
    };

    // Resource name of the chest's 3D model.
    const std::string& ChestModel() const { return _chestModel; }
    const std::string& IconOpenned() const { return _iconOpenned; }

    // None until injected.
    const std::shared_ptr<const ChestConfig>& Config() const { return _config; }
    void ReceiveData(std::shared_ptr<const ChestConfig> data) { _config = std::move(data); }

private:
    friend struct JsonMap<ChestData>;

    std::string _chestModel;
    std::string _iconOpenned;
    std::shared_ptr<const ChestConfig> _config;
};

template <>
struct EnumNames<ChestData::ChestType> {
    using C = ChestData::ChestType;
    static constexpr std::array Members{
        std::pair{C::Unknown, std::string_view("Unknown")}, std::pair{C::Daily, std::string_view("Daily")},
        std::pair{C::Free, std::string_view("Free")},       std::pair{C::Cycle, std::string_view("Cycle")},
        std::pair{C::Store, std::string_view("Store")},     std::pair{C::Tutorial, std::string_view("Tutorial")},
        std::pair{C::Quest, std::string_view("Quest")},     std::pair{C::Clan, std::string_view("Clan")},
    };
};

}  // namespace torvane
