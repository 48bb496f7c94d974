/*
 * Fills in the two setup hooks of each navigator state: one registers the cameras and, for some
 * screens, a scene, the other has the factory build the screen's controllers and registers them. A
 * screen's input arrives as a base pointer and is narrowed by ParamAs before its fields are read.
 * Home switches the menu audio object on, the HUD and the track preview switch it off, and the
 * remaining states leave it as they found it.
 */
#include "app/GameStates.h"

#include "app/ViewControllerFactory.h"
#include "platform/engine/core/Entity.h"
#include "screens/garage/ICarSelectionController.h"
#include "screens/garage/ICardsViewController.h"
#include "screens/garage/IDecksViewController.h"
#include "screens/home/IHomeController.h"
#include "screens/race/PodiumController.h"
#include "screens/race/RaceFinishedViewController.h"
#include "screens/store/IStoreController.h"
#include "screens/tours/IFindingMatchPopUpController.h"
#include "screens/tours/ITourSelectionController.h"
#include "screens/training/TrackPreviewController.h"
#include "screens/training/TrainingSelectionController.h"

namespace torvane::app {

namespace {

constexpr const char* kUiCamera = "UICamera";
constexpr const char* kMainCamera = "MainCamera";

// Gives null both for an empty parameter and for a record of another type, so callers need a
// single test. The pointer does not own the record and is good only while param holds it.
template <class T>
const T* ParamAs(const views::GameStateParam& param) {
    return dynamic_cast<const T*>(param.get());
}

}  // namespace

// Does nothing without an object, so the states can be built when there is no audio player to
// switch.
void MenuAudioSwitch::SetActive(bool active) const {
    if (_object) _object->SetActive(active);
}

void HomeState::SetupDependencies(const views::GameStateParam&) {
    RegisterScene("Garage");
    RegisterCamera("GarageCamera");
    RegisterCamera(kUiCamera);
}

// Of the states here, only this one turns the menu audio back on. After a race or a preview it
// therefore stays off through the other screens until home is set up again.
void HomeState::SetupControllers(const views::GameStateParam&) {
    RegisterController(factory().CreateTopBar());
    RegisterController(factory().CreateBottomBar());
    RegisterController(factory().CreateHome());
    _menuAudioPlayer.SetActive(true);
}

void ToursState::SetupDependencies(const views::GameStateParam&) { RegisterCamera(kUiCamera); }

// The tour screen opens with or without a record, so a missing one is replaced by a value here and
// skips no controller.
void ToursState::SetupControllers(const views::GameStateParam& param) {
    const auto* tours = ParamAs<TourStateParam>(param);
    RegisterController(factory().CreateMenusBg());
    RegisterController(factory().CreateTopBar());
    RegisterController(factory().CreateTourSelection(tours ? tours->UnlockedTour : -1));
}

void CarsState::SetupDependencies(const views::GameStateParam&) { RegisterCamera(kUiCamera); }

// Reads the record of the cards screen, as this state declares none of its own. A sender that
// passes anything else gets the background and the top bar without a car selection.
void CarsState::SetupControllers(const views::GameStateParam& param) {
    RegisterController(factory().CreateMenusBg());
    RegisterController(factory().CreateTopBar());
    if (const auto* cards = ParamAs<CardsState::CardsStateParam>(param)) {
        RegisterController(factory().CreateCarSelection(cards->CardId, cards->Deck));
    }
}

void StoreState::SetupDependencies(const views::GameStateParam&) { RegisterCamera(kUiCamera); }

void StoreState::SetupControllers(const views::GameStateParam&) {
    RegisterController(factory().CreateStore());
    RegisterController(factory().CreateTopBar());
}

void FindingMatchState::SetupDependencies(const views::GameStateParam&) { RegisterCamera(kUiCamera); }

void FindingMatchState::SetupControllers(const views::GameStateParam&) { RegisterController(factory().CreateFindingMatchPopUp()); }

void HudState::SetupDependencies(const views::GameStateParam&) {
    RegisterCamera(kMainCamera);
    RegisterCamera(kUiCamera);
}

// The audio goes off before the record is looked at, so the menu music stops even when the HUD has
// nothing to show.
void HudState::SetupControllers(const views::GameStateParam& param) {
    _menuAudioPlayer.SetActive(false);
    const auto* hud = ParamAs<HudStateParam>(param);
    if (!hud) return;
    // Kept in a local because the tutorial below must be given the same input controller that is
    // registered, not a second one.
    auto input = factory().CreateHudInputController(hud->CameraController);
    RegisterController(input);
    RegisterController(factory().CreateHudCommonController(hud->Track, hud->NumberOfLaps));
    // In any other mode the state stops at the input and the common HUD. A record with
    // GameMode::Versus, for example, gets neither a versus controller nor a tutorial here;
    // HudVersusState creates both.
    if (hud->GameMode == GameMode::Tutorial) {
        auto versus = factory().CreateHudVersusController(hud->Online, hud->CameraController);
        RegisterController(versus);
        RegisterController(factory().CreateHudTutorial(input, versus, hud->GameMode));
    }
}

void TrainingState::SetupDependencies(const views::GameStateParam&) { RegisterCamera(kUiCamera); }

void TrainingState::SetupControllers(const views::GameStateParam&) {
    RegisterController(factory().CreateMenusBg());
    RegisterController(factory().CreateTopBar());
    RegisterController(factory().CreateTrainingSelection(false));
}

// The deck's car stands on the garage's stage behind the screen.
void DecksState::SetupDependencies(const views::GameStateParam&) {
    RegisterScene("Garage");
    RegisterCamera("GarageCamera");
    RegisterCamera(kUiCamera);
}

void DecksState::SetupControllers(const views::GameStateParam& param) {
    RegisterController(factory().CreateTopBar());
    if (const auto* decks = ParamAs<DecksStateParam>(param)) RegisterController(factory().CreateDecksController(decks->Deck));
}

void CardsState::SetupDependencies(const views::GameStateParam&) { RegisterCamera(kUiCamera); }

void CardsState::SetupControllers(const views::GameStateParam& param) {
    RegisterController(factory().CreateMenusBg());
    RegisterController(factory().CreateTopBar());
    if (const auto* cards = ParamAs<CardsStateParam>(param))
        RegisterController(factory().CreateCardsController(cards->CardId, cards->Deck));
}

void TrackPreviewState::SetupDependencies(const views::GameStateParam&) {
    RegisterCamera(kMainCamera);
    RegisterCamera(kUiCamera);
}

// The audio is switched off outside the test, so a preview without its record is silent too.
void TrackPreviewState::SetupControllers(const views::GameStateParam& param) {
    if (const auto* preview = ParamAs<PreviewStateParam>(param)) {
        RegisterController(factory().CreateTrackPreviewController(preview->TrackName, preview->NumberOfLaps, preview->GameMode));
    }
    _menuAudioPlayer.SetActive(false);
}

void HudVersusState::SetupDependencies(const views::GameStateParam&) {
    RegisterCamera(kMainCamera);
    RegisterCamera(kUiCamera);
}

// Unlike HudState, this one holds no audio switch and leaves the menu audio as the state before it
// did. It also creates the versus and tutorial controllers in every game mode and hands the mode
// on to the tutorial.
void HudVersusState::SetupControllers(const views::GameStateParam& param) {
    const auto* hud = ParamAs<HudVersusStateParam>(param);
    if (!hud) return;
    auto input = factory().CreateHudInputController(hud->CameraController);
    RegisterController(input);
    RegisterController(factory().CreateHudCommonController(hud->Track, hud->NumberOfLaps));
    auto versus = factory().CreateHudVersusController(hud->Online, hud->CameraController);
    RegisterController(versus);
    RegisterController(factory().CreateHudTutorial(input, versus, hud->GameMode));
}

void PodiumState::SetupDependencies(const views::GameStateParam&) {
    RegisterScene("Podium");
    RegisterCamera("PodiumCamera");
    RegisterCamera(kUiCamera);
}

void PodiumState::SetupControllers(const views::GameStateParam& param) {
    // The arguments do not follow the record's field order: the prize goes before the trophies,
    // though the record declares them the other way round. Laps, prize and trophies are
    // neighbouring ints, and the track and tour ids share a type, so a swap would compile
    // unnoticed.
    if (const auto* podium = ParamAs<PodiumStateParam>(param)) {
        RegisterController(factory().CreatePodium(podium->Drivers, podium->NumberOfLaps, podium->Prize, podium->Trophies, podium->Chest,
                                                  podium->TrackId, podium->TourId));
    }
}

void RaceFinishedState::SetupDependencies(const views::GameStateParam&) {
    RegisterCamera(kMainCamera);
    RegisterCamera(kUiCamera);
}

void RaceFinishedState::SetupControllers(const views::GameStateParam&) { RegisterController(factory().CreateRaceFinishedController()); }

}  // namespace torvane::app
