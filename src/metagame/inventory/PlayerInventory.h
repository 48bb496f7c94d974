#pragma once

#include <cstdint>
#include <memory>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "config/cars/CarData.h"
#include "config/cars/CarParts.h"
#include "config/items/ItemData.h"
#include "foundation/core/UniqueId.h"

namespace torvane::User {

// The player's items by id: one per configured car and part, owned or not, in registration
// order. Relays the amount, owned and new events of every registered item.
class PlayerInventory {
public:
    using ItemPtr = std::shared_ptr<ItemData::BaseItem>;
    using ItemList = std::vector<ItemPtr>;

    PlayerInventory() = default;
    ~PlayerInventory();
    PlayerInventory(const PlayerInventory&) = delete;
    PlayerInventory& operator=(const PlayerInventory&) = delete;

    // A second item with an id already registered is ignored.
    void Register(ItemPtr item);
    void Unregister(const ItemPtr& item);

    // Cards arrive: the first cards of an item make it owned and new. False, with nothing
    // changed, for an amount of 0 or less, the empty id or an id not registered.
    bool Add(const UniqueId& itemId, std::int32_t amount);
    // False, with nothing changed, also when the item holds fewer cards than asked.
    bool Remove(const UniqueId& itemId, std::int32_t amount);

    ItemPtr GetItem(const UniqueId& itemId) const;
    // None when the id is not registered; an item of another class is a std::bad_cast.
    template <typename T>
    std::shared_ptr<T> GetItem(const UniqueId& itemId) const {
        ItemPtr item = GetItem(itemId);
        if (!item) return nullptr;
        auto typed = std::dynamic_pointer_cast<T>(item);
        if (!typed) throw std::bad_cast();
        return typed;
    }

    template <typename T>
    ItemList GetItems() const {
        ItemList found;
        for (const auto& entry : _entries) {
            if (dynamic_cast<const T*>(entry.item.get())) found.push_back(entry.item);
        }
        return found;
    }
    template <typename TConfig>
    ItemList GetCarPartItems() const {
        return GetItems<typename CarPartBaseData<TConfig>::Item>();
    }

    // By the record's unlock tour, then rarity; ties keep registration order.
    ItemList GetAllCars() const { return Sorted<CarData::CarItem>(); }
    ItemList GetAllEngines() const { return Sorted<CarEngineData::PartItem>(); }
    ItemList GetAllIntakes() const { return Sorted<CarIntakeData::PartItem>(); }
    ItemList GetAllBrakingSystems() const { return Sorted<CarBrakingSystemData::PartItem>(); }
    ItemList GetAllGearboxes() const { return Sorted<CarGearboxData::PartItem>(); }
    ItemList GetAllSuspensions() const { return Sorted<CarSuspensionData::PartItem>(); }

    std::size_t Count() const { return _entries.size(); }

    ItemData::BaseItem::Event& ItemAmountChanged() { return _itemAmountChanged; }
    ItemData::BaseItem::Event& ItemOwnedChanged() { return _itemOwnedChanged; }
    ItemData::BaseItem::Event& ItemIsNewChanged() { return _itemIsNewChanged; }

private:
    struct Entry {
        ItemPtr item;
        ItemData::BaseItem::Event::Subscription amount;
        ItemData::BaseItem::Event::Subscription owned;
        ItemData::BaseItem::Event::Subscription isNew;
    };

    template <typename T>
    ItemList Sorted() const {
        ItemList items = GetItems<T>();
        SortByTourAndRarity(items);
        return items;
    }
    static void SortByTourAndRarity(ItemList& items);
    static void Detach(const Entry& entry);
    void Reindex();

    std::vector<Entry> _entries;
    std::unordered_map<UniqueId, std::size_t> _index;
    ItemData::BaseItem::Event _itemAmountChanged;
    ItemData::BaseItem::Event _itemOwnedChanged;
    ItemData::BaseItem::Event _itemIsNewChanged;
};

}  // namespace torvane::User
