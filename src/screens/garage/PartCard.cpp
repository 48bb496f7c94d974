/*
 * Reads inventory items into flat cards, equips them on decks and sets their levels, for seven
 * kinds of item that arrive as one base type. Each operation has a template that tries one kind by
 * dynamic cast, and a public function that chains the kinds with || until one matches. Equipping
 * changes the profile at once and announces it, then waits for the server in a coroutine that puts
 * the old item back if the request is refused. A new kind has to be added to every chain, to
 * SlotOf and to PartKindKey.
 */
#include "screens/garage/PartCard.h"

#include <type_traits>
#include "config/cars/CarData.h"

#include "config/cars/CarParts.h"
#include "foundation/core/Logger.h"
#include "foundation/tasks/Task.h"
#include "metagame/profile/PrivateProfile.h"
#include "metagame/providers/ProfileProvider.h"
#include "platform/ui/Sprite.h"

namespace torvane::screens {

namespace {

// The result tells whether the item was of this kind, not whether a card was read. An item of the
// right kind without a record or config returns true and leaves the card empty, which ends the
// search in ReadPartCard.
template <class TData>
bool TryRead(const ItemData::BaseItem& base, PartKind kind, std::optional<PartCard>& card) {
    const auto* item = dynamic_cast<const typename CarPartBaseData<typename TData::ConfigType>::Item*>(&base);
    if (!item) return false;
    const auto& record = item->BaseData();
    if (!record || !record->Config()) return true;
    const auto& config = *record->Config();
    PartCard read;
    read.Kind = kind;
    read.ItemId = item->GetUniqueId();
    // Every kind takes its picture from its own record, on every rarity's frame.
    read.Thumb = record->Icon().empty() ? nullptr : platform::ui::Sprites::Find(record->Icon());
    read.Title = record->Title();
    read.Amount = item->Amount();
    read.Level = item->GetCurrentLevel();
    read.MaxLevel = item->GetMaxLevel(CarPartIdentifier::master);
    // A level above the maximum also counts as maxed out.
    read.MaxedOut = read.Level >= read.MaxLevel;
    read.Rarity = config.Rarity();
    read.Starter = config.IsStarter();
    read.TourUnlock = config.UnlockedTour();
    read.Owned = item->Owned();
    read.NewAndFirstTime = item->isNewAndFirstTime();
    read.Current = *item->CurrentAttributes();
    read.Maxed = *item->MaxedAttributes();
    // Starts equal to Current, so an item with no further upgrade has matching values and a stat
    // row plotted from them shows no next bar.
    read.Next = read.Current;
    if (!read.MaxedOut) {
        read.NextLevel = item->GetNextPartUpgrade();
        if (read.NextLevel) {
            read.SoftPrice = read.NextLevel->BuyInfo().SoftCurrency().Value();
            read.CardPrice = read.NextLevel->BuyInfo().ItemCurrency().Value();
            // The next level's parameters are a gain on top of the current ones: a stat of 50 with
            // a gain of 5 gives 55.
            read.Next = read.Current + read.NextLevel->PartParams();
        }
    }
    card = std::move(read);
    return true;
}

}  // namespace

// The chain's result is dropped because the optional says enough: it is empty for an unknown kind
// and for an item lacking its record or config.
std::optional<PartCard> ReadPartCard(const ItemData::BaseItem& item) {
    std::optional<PartCard> card;
    static_cast<void>(
        TryRead<CarData>(item, PartKind::Car, card) || TryRead<CarEngineData>(item, PartKind::Engine, card) ||
        TryRead<CarIntakeData>(item, PartKind::Intake, card) || TryRead<CarBrakingSystemData>(item, PartKind::BrakingSystem, card) ||
        TryRead<CarGearboxData>(item, PartKind::Gearbox, card) || TryRead<CarSteeringSystemData>(item, PartKind::SteeringSystem, card) ||
        TryRead<CarSuspensionData>(item, PartKind::Suspension, card));
    return card;
}

namespace {

// Picks the deck's getter for the item type at compile time. It returns a reference, so a caller
// about to change the slot must copy the pointer first.
template <class TItem>
const std::shared_ptr<TItem>& SlotOf(const User::PlayerDeck& deck) {
    if constexpr (std::is_same_v<TItem, CarData::CarItem>) return deck.GetCar();
    if constexpr (std::is_same_v<TItem, CarEngineData::PartItem>) return deck.GetEngine();
    if constexpr (std::is_same_v<TItem, CarIntakeData::PartItem>) return deck.GetIntake();
    if constexpr (std::is_same_v<TItem, CarBrakingSystemData::PartItem>) return deck.GetBrakingSystem();
    if constexpr (std::is_same_v<TItem, CarGearboxData::PartItem>) return deck.GetGearbox();
    if constexpr (std::is_same_v<TItem, CarSteeringSystemData::PartItem>) return deck.GetSteeringSystem();
    if constexpr (std::is_same_v<TItem, CarSuspensionData::PartItem>) return deck.GetSuspension();
}

// The parameters are taken by value because the coroutine can outlive its caller. The items and
// the provider are kept alive across the wait, while the profile is held weakly so that a replaced
// one can go.
template <class TItem>
Task<void> ConfirmEquip(std::weak_ptr<PrivateProfile> weakProfile, std::shared_ptr<ProfileProvider> provider, int deck,
                        std::shared_ptr<TItem> item, std::shared_ptr<TItem> previous) {
    const auto error = co_await provider->EquipItemOnDeck(deck, item->GetUniqueId());
    if (!error) co_return;
    Logger::LogWarning("Garage: the server refused to equip {0}: {1}", item->GetUniqueId().ToString(), error->ToString());
    // A resync meanwhile built a new profile from the server: nothing is left to undo.
    auto profile = weakProfile.lock();
    // The deck index is checked again, as the decks may have changed during the wait.
    if (!profile || deck >= static_cast<int>(profile->Decks().size())) co_return;
    auto& held = *profile->Decks()[static_cast<std::size_t>(deck)];
    // Undoes only its own change. If B replaced A and the player then put C in the slot, a late
    // refusal of B finds C there and leaves it.
    if (SlotOf<TItem>(held) != item) co_return;
    held.SetDeckItem(previous);
    // Listeners were already told of the new item, so they must hear of its return as well.
    profile->OnDeckChanged.Invoke(deck);
}

template <class TItem>
bool TryEquip(const std::shared_ptr<PrivateProfile>& profile, const std::shared_ptr<ItemData::BaseItem>& item, int deck,
              const std::shared_ptr<ProfileProvider>& provider) {
    auto typed = std::dynamic_pointer_cast<TItem>(item);
    if (!typed) return false;
    auto& held = *profile->Decks()[static_cast<std::size_t>(deck)];
    // A copy, taken before the slot is overwritten, so that a refusal can restore it.
    auto previous = SlotOf<TItem>(held);
    held.SetDeckItem(typed);
    // Raised after the slot is set and before the server answers, so the screens show the new item
    // without waiting.
    profile->OnDeckChanged.Invoke(deck);
    // Nobody awaits the task: a refusal reaches the rest of the program through a second
    // OnDeckChanged and the log.
    static_cast<void>(ConfirmEquip<TItem>(profile, provider, deck, std::move(typed), std::move(previous)));
    return true;
}

}  // namespace

// False means that nothing was changed: a null argument, a deck out of range or an item of no
// known kind. True means the item is in the slot and the server has yet to agree. The range check
// here is what lets TryEquip index the decks directly; with three decks, 0 to 2 pass.
bool EquipOnDeck(const std::shared_ptr<PrivateProfile>& profile, const std::shared_ptr<ItemData::BaseItem>& item, int deck,
                 const std::shared_ptr<ProfileProvider>& provider) {
    if (!profile || !provider || !item || deck < 0 || deck >= static_cast<int>(profile->Decks().size())) return false;
    return TryEquip<CarData::CarItem>(profile, item, deck, provider) || TryEquip<CarEngineData::PartItem>(profile, item, deck, provider) ||
           TryEquip<CarIntakeData::PartItem>(profile, item, deck, provider) ||
           TryEquip<CarBrakingSystemData::PartItem>(profile, item, deck, provider) ||
           TryEquip<CarGearboxData::PartItem>(profile, item, deck, provider) ||
           TryEquip<CarSteeringSystemData::PartItem>(profile, item, deck, provider) ||
           TryEquip<CarSuspensionData::PartItem>(profile, item, deck, provider);
}

void ClearNewAndFirstTime(ItemData::BaseItem& item) { item.SetIsNewAndFirstTime(false); }

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// kind added later. The empty key is for values outside the enumeration.
std::string_view PartKindKey(PartKind kind) {
    switch (kind) {
        case PartKind::Car: return "garage.cars";
        case PartKind::Engine: return "garage.engines";
        case PartKind::Intake: return "garage.intakes";
        case PartKind::BrakingSystem: return "garage.braking_systems";
        case PartKind::Gearbox: return "garage.gearboxes";
        case PartKind::SteeringSystem: return "garage.steering_systems";
        case PartKind::Suspension: return "garage.suspensions";
    }
    return "";
}

}  // namespace torvane::screens

namespace torvane::screens {

namespace {

// True means that the kind matched. The level is passed on as given, with no range check at this
// point.
template <class TData>
bool TrySetLevel(ItemData::BaseItem& base, int level) {
    auto* item = dynamic_cast<typename CarPartBaseData<typename TData::ConfigType>::Item*>(&base);
    if (!item) return false;
    item->SetCurrentLevel(CarPartIdentifier::master, level);
    return true;
}

}  // namespace

// Stops at the first kind that matches, and returns false with the item unchanged if none does.
bool SetMasterLevel(ItemData::BaseItem& item, int level) {
    return TrySetLevel<CarData>(item, level) || TrySetLevel<CarEngineData>(item, level) || TrySetLevel<CarIntakeData>(item, level) ||
           TrySetLevel<CarBrakingSystemData>(item, level) || TrySetLevel<CarGearboxData>(item, level) ||
           TrySetLevel<CarSteeringSystemData>(item, level) || TrySetLevel<CarSuspensionData>(item, level);
}

}  // namespace torvane::screens
