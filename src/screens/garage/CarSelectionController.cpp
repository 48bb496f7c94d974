/*
 * Runs the car selection for one deck: it builds the sorted car list, passes a pick on to be
 * equipped and follows the deck as it changes. A pick goes from the view's OnSelectedCarChanged to
 * SelectedCarChanged and EquipOnDeck. The mark on the strip moves only when the profile raises
 * OnDeckChanged, so the profile and not the tap decides what is shown as selected. The _built flag
 * separates the first model, which may focus a requested car, from later ones.
 */
#include "screens/garage/CarSelectionController.h"

#include <algorithm>

#include "metagame/profile/PrivateProfile.h"
#include "metagame/providers/ProfileProvider.h"
#include "screens/garage/PartCard.h"
#include "views/IMenuAudioPlayer.h"
#include "views/tutorial/ITutorialHandController.h"

namespace torvane::screens {

void CarSelectionController::Setup(views::IScreenContext& context, UniqueId itemId, int deckIndex, GarageNavigation navigation) {
    _deck = deckIndex;
    _focusId = itemId;
    _navigation = std::move(navigation);
    auto profile = context.profile();
    if (profile && !profile->Decks().empty()) {
        // An index outside the decks is pulled to the nearest one: with three decks, 7 becomes 2
        // and -1 becomes 0.
        _deck = std::clamp(_deck, 0, static_cast<int>(profile->Decks().size()) - 1);
        _selectedId = profile->Decks()[static_cast<std::size_t>(_deck)]->GetCar()->GetUniqueId();
        _upgradeTutorial = profile->GetTutorialSubStep(PrivateProfile::TutorialStep::Upgrade) == 1;
    }
    // Outside the upgrade tutorial its hand has nothing to point at here; a pop-up over the
    // screen is not this screen's to close.
    if (!_upgradeTutorial) {
        if (auto* hand = context.tutorialHand()) hand->Hide();
    }
    // Comes last because BuildModel and SubscribeModel read the deck and the ids set above.
    SetupScreen(context);
}

void CarSelectionController::ResgisterViewEvents() {
    auto* shown = view();
    if (!shown) return;
    Listen(shown->OnSelectedCarChanged, [this](UniqueId id) { SelectedCarChanged(id); });
    Listen(shown->OnBack, [this] { BackClicked(); });
}

CarSelectionModel CarSelectionController::BuildModel() {
    CarSelectionModel model;
    auto profile = context().profile();
    if (!profile) return model;
    auto cars = profile->Inventory().GetAllCars();
    // The order here becomes the tile order. Cars of the same tour keep their inventory order
    // because the sort is stable, and a car without a card sorts as tour 0.
    std::stable_sort(cars.begin(), cars.end(), [](const auto& a, const auto& b) {
        const auto ca = ReadPartCard(*a);
        const auto cb = ReadPartCard(*b);
        return (ca ? ca->TourUnlock : 0) < (cb ? cb->TourUnlock : 0);
    });
    for (const auto& car : cars) {
        if (auto typed = std::dynamic_pointer_cast<CarData::CarItem>(car)) model.Cars.Set(typed->GetUniqueId(), typed);
    }
    model.SelectedCarId = _selectedId;
    // The first build focuses the asked car (the deck's when it names none); a resync the deck's car of the opening.
    model.FocusedCarId = !_built && model.Cars.Find(_focusId) ? _focusId : _selectedId;
    model.SoftCurrency = profile->SoftCurrency();
    return model;
}

// The first build needs no snap here because the view's Present makes its own. On a later build
// the focus has gone back to _selectedId, so the strip has to be moved to match.
void CarSelectionController::OnModelBuilt() {
    if (_built) {
        if (auto* shown = view()) shown->SnapToSelected();
    }
    _built = true;
}

void CarSelectionController::SubscribeModel(views::EventHandles& handles) {
    auto profile = context().profile();
    if (!profile) return;
    // Follows the deck's car, also when the server refused a pick and the earlier car came back.
    handles.Subscribe(profile, profile->OnDeckChanged, [this](std::int32_t deck) {
        // The profile is read again at the time of the event, and events for other decks are
        // ignored.
        auto current = context().profile();
        if (deck != _deck || !current || deck >= static_cast<int>(current->Decks().size())) return;
        _selectedId = current->Decks()[static_cast<std::size_t>(deck)]->GetCar()->GetUniqueId();
        if (auto* shown = view()) shown->UpdateModelSelected(_selectedId);
    });
}

// The click sounds even if the pick is then ignored, as it is for a car not owned. _selectedId is
// left alone here; the OnDeckChanged handler sets it.
void CarSelectionController::SelectedCarChanged(UniqueId carId) {
    if (auto* audio = context().menuAudio()) audio->ButtonClick();
    auto profile = context().profile();
    auto provider = context().profileProvider();
    const auto car = profile ? profile->Inventory().GetItem(carId) : nullptr;
    if (!car || !car->Owned() || !provider) return;
    EquipOnDeck(profile, car, _deck, provider);
}

void CarSelectionController::BackClicked() {
    if (auto* audio = context().menuAudio()) audio->ButtonBack();
    if (_navigation.Home) _navigation.Home();
}

}  // namespace torvane::screens
