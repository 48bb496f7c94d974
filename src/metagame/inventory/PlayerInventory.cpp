/*
 * Keeps the registered items in a vector, in registration order, with a map from id to vector
 * position for lookup. Register hooks three relays onto an item's events, so a change raised by
 * the item reaches whoever listens to the inventory, whether Add, Remove or other code made it.
 * Each entry keeps the numbers of its three subscriptions, which Detach needs to undo the hooks
 * before the entry is dropped. A removal shifts the positions behind it, so it must be followed by
 * Reindex, or GetItem would return the wrong item.
 */
#include "metagame/inventory/PlayerInventory.h"

#include <algorithm>
#include <tuple>

namespace torvane::User {

namespace {

// The sort keys of a car or part item's record; an item without one sorts first.
std::tuple<std::int32_t, int> SortKey(const ItemData::BaseItem& item) {
    const ACarPartConfig* config = nullptr;
    if (auto* car = dynamic_cast<const CarData::CarItem*>(&item)) config = car->BaseData()->Config().get();
    else if (auto* p = dynamic_cast<const CarEngineData::PartItem*>(&item)) config = p->BaseData()->Config().get();
    else if (auto* p = dynamic_cast<const CarIntakeData::PartItem*>(&item)) config = p->BaseData()->Config().get();
    else if (auto* p = dynamic_cast<const CarBrakingSystemData::PartItem*>(&item)) config = p->BaseData()->Config().get();
    else if (auto* p = dynamic_cast<const CarGearboxData::PartItem*>(&item)) config = p->BaseData()->Config().get();
    else if (auto* p = dynamic_cast<const CarSteeringSystemData::PartItem*>(&item)) config = p->BaseData()->Config().get();
    else if (auto* p = dynamic_cast<const CarSuspensionData::PartItem*>(&item)) config = p->BaseData()->Config().get();
    if (!config) return {0, 0};
    // Tuples compare from left to right: tour 1 with rarity 3 comes before tour 2 with rarity 0.
    return {config->UnlockedTour(), static_cast<int>(config->Rarity())};
}

}  // namespace

// Items are shared and may outlive the inventory. Their relays hold a raw this, so they are taken
// off first.
PlayerInventory::~PlayerInventory() {
    for (const auto& entry : _entries) Detach(entry);
}

void PlayerInventory::Register(ItemPtr item) {
    if (!item || _index.contains(item->GetUniqueId())) return;
    Entry entry{item, 0, 0, 0};
    entry.amount = item->AmountChanged().Subscribe([this](ItemData::BaseItem& changed) { _itemAmountChanged.Invoke(changed); });
    entry.owned = item->OwnedChanged().Subscribe([this](ItemData::BaseItem& changed) { _itemOwnedChanged.Invoke(changed); });
    entry.isNew = item->IsNewChanged().Subscribe([this](ItemData::BaseItem& changed) { _itemIsNewChanged.Invoke(changed); });
    // The size before the push is the position the entry is about to take, so this line must stay
    // ahead of push_back.
    _index.emplace(item->GetUniqueId(), _entries.size());
    _entries.push_back(std::move(entry));
}

void PlayerInventory::Unregister(const ItemPtr& item) {
    if (!item) return;
    auto found = _index.find(item->GetUniqueId());
    if (found == _index.end()) return;
    Detach(_entries[found->second]);
    _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(found->second));
    // Erasing B from A, B, C moves C from position 2 to 1, so the stored positions are rebuilt.
    Reindex();
}

bool PlayerInventory::Add(const UniqueId& itemId, std::int32_t amount) {
    if (amount <= 0 || itemId == UniqueId::Empty) return false;
    ItemPtr item = GetItem(itemId);
    if (!item) return false;
    // A sum past the int range would turn a grant into a loss.
    const std::int64_t sum = static_cast<std::int64_t>(item->Amount()) + amount;
    // With 2147483000 cards held and 1000 granted the sum is 2147484000, and 2147483647 is stored.
    item->SetAmount(static_cast<std::int32_t>(std::min<std::int64_t>(sum, INT32_MAX)));
    if (item->Owned()) {
        // More cards for an owned item end its first-time mark; this branch leaves the new mark as
        // it was.
        item->SetIsNewAndFirstTime(false);
    } else {
        item->SetOwned(true);
        item->SetIsNew(true);
        item->SetIsNewAndFirstTime(true);
    }
    return true;
}

bool PlayerInventory::Remove(const UniqueId& itemId, std::int32_t amount) {
    if (amount <= 0 || itemId == UniqueId::Empty) return false;
    ItemPtr item = GetItem(itemId);
    if (!item || item->Amount() < amount) return false;
    item->SetAmount(item->Amount() - amount);
    return true;
}

PlayerInventory::ItemPtr PlayerInventory::GetItem(const UniqueId& itemId) const {
    auto found = _index.find(itemId);
    return found == _index.end() ? nullptr : _entries[found->second].item;
}

void PlayerInventory::SortByTourAndRarity(ItemList& items) {
    std::stable_sort(items.begin(), items.end(), [](const ItemPtr& a, const ItemPtr& b) { return SortKey(*a) < SortKey(*b); });
}

void PlayerInventory::Detach(const Entry& entry) {
    entry.item->AmountChanged().Unsubscribe(entry.amount);
    entry.item->OwnedChanged().Unsubscribe(entry.owned);
    entry.item->IsNewChanged().Unsubscribe(entry.isNew);
}

void PlayerInventory::Reindex() {
    _index.clear();
    for (std::size_t i = 0; i < _entries.size(); ++i) _index.emplace(_entries[i].item->GetUniqueId(), i);
}

}  // namespace torvane::User
