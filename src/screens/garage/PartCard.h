#pragma once

#include <memory>
#include <optional>
#include <string>

#include "config/CarParams.h"
#include "config/cars/ACarPartConfig.h"
#include "config/items/ItemData.h"
#include "foundation/core/UniqueId.h"

namespace torvane::platform::ui {
struct Sprite;
}

namespace torvane::screens {

// The kinds of item a deck holds, in the order the decks screen shows its slots.
enum class PartKind { Car, Engine, Intake, BrakingSystem, Gearbox, SteeringSystem, Suspension };

// What every garage screen reads of one car or part, whatever its kind: written once for the
// seven record classes, picked by the item's class.
struct PartCard {
    PartKind Kind = PartKind::Engine;
    UniqueId ItemId;
    std::shared_ptr<const platform::ui::Sprite> Thumb;
    std::string Title;
    // Cards held.
    int Amount = 0;
    int Level = 0;
    int MaxLevel = 0;
    bool MaxedOut = false;
    ItemData::Rarity Rarity = ItemData::Rarity::Common;
    bool Starter = false;
    int TourUnlock = 0;
    bool Owned = false;
    bool NewAndFirstTime = false;
    // The next level and its prices; none and 0 at the maximum.
    std::shared_ptr<ACarPartConfig::UpgradeLevel> NextLevel;
    int SoftPrice = 0;
    int CardPrice = 0;
    CarParams Current;
    // Current plus the next level's gain; current at the maximum.
    CarParams Next;
    CarParams Maxed;

    // Below the maximum with both prices reached; cards are the item's own.
    bool CanUpgrade(int soft) const { return NextLevel && !MaxedOut && soft >= SoftPrice && Amount >= CardPrice; }
};

// None for an item that is no car or part, or whose record lacks its config.
std::optional<PartCard> ReadPartCard(const ItemData::BaseItem& item);
// Clears the item's new-and-first-time flag, as a drawing does.
void ClearNewAndFirstTime(ItemData::BaseItem& item);
// The localisation key of the kind's name on the cards screen and the card pop-up.
std::string_view PartKindKey(PartKind kind);

}  // namespace torvane::screens

namespace torvane {
class PrivateProfile;
class ProfileProvider;
}  // namespace torvane

namespace torvane::screens {

// Equips a car or part on the profile's deck by its class (the deck's slot of its kind) at once
// and tells the server; false, with nothing changed, for an item of no deck slot. When the
// server refuses, the slot takes its earlier item back, unless another equip has replaced it
// meanwhile.
bool EquipOnDeck(const std::shared_ptr<PrivateProfile>& profile, const std::shared_ptr<ItemData::BaseItem>& item, int deck,
                 const std::shared_ptr<ProfileProvider>& provider);

}  // namespace torvane::screens

namespace torvane::screens {

// Sets the master level of a car or part; false for any other item.
bool SetMasterLevel(ItemData::BaseItem& item, int level);

}  // namespace torvane::screens
