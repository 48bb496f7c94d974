#include "screens/garage/PartCard.h"

#include "config/cars/CarData.h"
#include "config/cars/CarParts.h"
#include "metagame/profile/PrivateProfile.h"
#include "platform/ui/Sprite.h"

namespace torvane::screens {

namespace {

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
    read.MaxedOut = read.Level >= read.MaxLevel;
    read.Rarity = config.Rarity();
    read.Starter = config.IsStarter();
    read.TourUnlock = config.UnlockedTour();
    read.Owned = item->Owned();
    read.NewAndFirstTime = item->isNewAndFirstTime();
    read.Current = *item->CurrentAttributes();
    read.Maxed = *item->MaxedAttributes();
    read.Next = read.Current;
    if (!read.MaxedOut) {
        read.NextLevel = item->GetNextPartUpgrade();
        if (read.NextLevel) {
            read.SoftPrice = read.NextLevel->BuyInfo().SoftCurrency().Value();
            read.CardPrice = read.NextLevel->BuyInfo().ItemCurrency().Value();
            read.Next = read.Current + read.NextLevel->PartParams();
        }
    }
    card = std::move(read);
    return true;
}

}  // namespace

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

template <class TItem>
bool TryEquip(PrivateProfile& profile, const std::shared_ptr<ItemData::BaseItem>& item, int deck, ProfileProvider& provider) {
    auto typed = std::dynamic_pointer_cast<TItem>(item);
    if (!typed) return false;
    profile.EquipItemOnDeck(typed, deck, provider);
    return true;
}

}  // namespace

bool EquipOnDeck(PrivateProfile& profile, const std::shared_ptr<ItemData::BaseItem>& item, int deck, ProfileProvider& provider) {
    if (!item || deck < 0 || deck >= static_cast<int>(profile.Decks().size())) return false;
    return TryEquip<CarData::CarItem>(profile, item, deck, provider) || TryEquip<CarEngineData::PartItem>(profile, item, deck, provider) ||
           TryEquip<CarIntakeData::PartItem>(profile, item, deck, provider) ||
           TryEquip<CarBrakingSystemData::PartItem>(profile, item, deck, provider) ||
           TryEquip<CarGearboxData::PartItem>(profile, item, deck, provider) ||
           TryEquip<CarSteeringSystemData::PartItem>(profile, item, deck, provider) ||
           TryEquip<CarSuspensionData::PartItem>(profile, item, deck, provider);
}

void ClearNewAndFirstTime(ItemData::BaseItem& item) { item.SetIsNewAndFirstTime(false); }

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

template <class TData>
bool TrySetLevel(ItemData::BaseItem& base, int level) {
    auto* item = dynamic_cast<typename CarPartBaseData<typename TData::ConfigType>::Item*>(&base);
    if (!item) return false;
    item->SetCurrentLevel(CarPartIdentifier::master, level);
    return true;
}

}  // namespace

bool SetMasterLevel(ItemData::BaseItem& item, int level) {
    return TrySetLevel<CarData>(item, level) || TrySetLevel<CarEngineData>(item, level) || TrySetLevel<CarIntakeData>(item, level) ||
           TrySetLevel<CarBrakingSystemData>(item, level) || TrySetLevel<CarGearboxData>(item, level) ||
           TrySetLevel<CarSteeringSystemData>(item, level) || TrySetLevel<CarSuspensionData>(item, level);
}

}  // namespace torvane::screens
