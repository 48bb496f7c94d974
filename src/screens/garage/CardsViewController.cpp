/*
 * Lists the inventory's items of the selected item's kind and keeps the screen in step with the
 * profile. BuildModel stores the list in _items, and SubscribeModel then listens to the deck and
 * to each listed item, so BuildModel has to run first. Redraw reuses the stored list with the
 * current selection, which lets the view keep its scroll position. A press on an owned card opens
 * a pop-up for the same deck.
 */
#include "screens/garage/CardsViewController.h"

#include "config/cars/CarParts.h"
#include "metagame/profile/PrivateProfile.h"
#include "screens/garage/CardPopUpViewController.h"
#include "screens/garage/PartCard.h"
#include "views/IMenuAudioPlayer.h"
#include "views/PopUpManager.h"

namespace torvane::screens {

namespace {

// Gives the deck's item of that kind, or null when the deck holds none. The pointer owns nothing,
// so it is for immediate use while the deck keeps the item.
const ItemData::BaseItem* DeckItemOfKind(const User::PlayerDeck& deck, PartKind kind) {
    switch (kind) {
        case PartKind::Car: return deck.GetCar().get();
        case PartKind::Engine: return deck.GetEngine().get();
        case PartKind::Intake: return deck.GetIntake().get();
        case PartKind::BrakingSystem: return deck.GetBrakingSystem().get();
        case PartKind::Gearbox: return deck.GetGearbox().get();
        case PartKind::SteeringSystem: return deck.GetSteeringSystem().get();
        case PartKind::Suspension: return deck.GetSuspension().get();
    }
    return nullptr;
}

}  // namespace

void CardsViewController::Setup(views::IScreenContext& context, UniqueId selectedItemId, int deck, GarageNavigation navigation) {
    _deck = deck;
    _selectedItemId = selectedItemId;
    _navigation = std::move(navigation);
    SetupScreen(context);
}

void CardsViewController::ResgisterViewEvents() {
    auto* shown = view();
    if (!shown) return;
    Listen(shown->OnCardClicked, [this](UniqueId id) { CardClicked(id); });
    Listen(shown->OnBackClicked, [this] { BackClicked(); });
}

CardsModels CardsViewController::BuildModel() {
    auto list = std::make_shared<std::vector<std::shared_ptr<ItemData::BaseItem>>>();
    auto profile = context().profile();
    // Each step passes the lack of a value on, so a missing profile, unknown item or unreadable
    // part ends in an empty list.
    const auto selected = profile ? profile->Inventory().GetItem(_selectedItemId) : nullptr;
    const auto card = selected ? ReadPartCard(*selected) : std::nullopt;
    if (card) {
        const auto& inventory = profile->Inventory();
        User::PlayerInventory::ItemList items;
        switch (card->Kind) {
            case PartKind::Engine: items = inventory.GetAllEngines(); break;
            case PartKind::Intake: items = inventory.GetAllIntakes(); break;
            case PartKind::BrakingSystem: items = inventory.GetAllBrakingSystems(); break;
            case PartKind::Gearbox: items = inventory.GetAllGearboxes(); break;
            // Steering systems keep the inventory's own order.
            case PartKind::SteeringSystem: items = inventory.GetItems<CarSteeringSystemData::PartItem>(); break;
            case PartKind::Suspension: items = inventory.GetAllSuspensions(); break;
            // Cars have no list here, so a selected car gives an empty screen.
            case PartKind::Car: break;
        }
        *list = std::move(items);
    }
    _items = list;
    return {list, _selectedItemId};
}

void CardsViewController::SubscribeModel(views::EventHandles& handles) {
    auto profile = context().profile();
    if (!profile) return;
    handles.Subscribe(profile, profile->OnDeckChanged, [this](std::int32_t deck) {
        auto current = context().profile();
        // Changes to other decks are passed over, and the index is checked against the current
        // list before it is used.
        if (deck != _deck || !current || deck < 0 || deck >= static_cast<int>(current->Decks().size())) return;
        const auto selected = current->Inventory().GetItem(_selectedItemId);
        const auto card = selected ? ReadPartCard(*selected) : std::nullopt;
        if (!card) return;
        // The deck's item becomes the selection, so the equipped mark moves with an equip and
        // moves back if the deck is restored. A deck with no such item keeps the earlier
        // selection.
        if (const auto* equipped = DeckItemOfKind(*current->Decks()[static_cast<std::size_t>(deck)], card->Kind))
            _selectedItemId = equipped->GetUniqueId();
        Redraw();
    });
    for (const auto& item : *_items) handles.Subscribe(profile, item->AmountChanged(), [this](ItemData::BaseItem&) { Redraw(); });
}

void CardsViewController::Redraw() {
    if (auto* shown = view()) shown->Setup({_items, _selectedItemId});
}

void CardsViewController::CardClicked(UniqueId itemId) {
    auto profile = context().profile();
    const auto item = profile ? profile->Inventory().GetItem(itemId) : nullptr;
    // Tested before the sound, so a press on a card not owned is silent.
    if (!item || !item->Owned()) return;
    if (auto* audio = context().menuAudio()) audio->ButtonClick();
    auto popUp = std::make_shared<CardPopUpViewController>(uiContext());
    popUp->Setup(context(), itemId, _deck);
    context().popUps().ShowPopUp(popUp);
}

void CardsViewController::BackClicked() {
    if (auto* audio = context().menuAudio()) audio->ButtonBack();
    // The target is optional; without one, going back plays the sound and does nothing more.
    if (_navigation.Workshop) _navigation.Workshop(_deck);
}

}  // namespace torvane::screens
