/*
 * Counts the upgrades and new items for the bar, switches the navigator's state and runs the
 * upgrade tutorial. Reasons to recount only set a flag on the view, whose next update calls
 * SetupAgain; that decides the tutorial anew, refreshes the model and shows the overlay if it
 * applies. The cached tutorial flag links these steps: SetupAgain writes it, and the display test
 * and ChangeState read it.
 */
#include "screens/home/BottomBarController.h"

#include "config/cars/CarParts.h"
#include "config/database/ConfigDatabase.h"
#include "foundation/text/LocalizationManager.h"
#include "metagame/decks/PlayerDeck.h"
#include "metagame/inventory/PlayerInventory.h"
#include "metagame/profile/PrivateProfile.h"
#include "screens/tours/MatchDeckFigures.h"
#include "services/TorvaneAnalytics.h"
#include "views/IMenuAudioPlayer.h"
#include "views/Navigator.h"

namespace torvane::screens {

namespace {

// Steering systems are not counted.
template <class TItem>
void Count(const User::PlayerInventory::ItemList& items, BottomBarModel& model) {
    for (const auto& item : items) {
        // An entry that is null or of another type gives null here and is skipped.
        const auto* typed = dynamic_cast<const TItem*>(item.get());
        if (!typed) continue;
        // The two tests are independent, so one item can raise both counts.
        if (typed->CanUpgradeWithItems()) ++model.UpgradesAvailable;
        if (typed->isNewAndFirstTime()) ++model.NewItems;
    }
}

}  // namespace

void BottomBarController::ResgisterViewEvents() {
    if (auto* shown = view()) {
        Listen(shown->OnStateChanged, [this](NavigatorState state) { ChangeState(state); });
        Listen(shown->OnRefreshDue, [this] { SetupAgain(); });
    }
}

void BottomBarController::Present(bool wasOnScreen) {
    AScreenController::Present(wasOnScreen);
    // Several requests before the next update still lead to a single recount.
    if (auto* shown = view()) shown->RequestRefresh();
}

void BottomBarController::Dismiss() {
    _tutorial.Close();
    AScreenController::Dismiss();
}

void BottomBarController::OnModelBuilt() {
    if (auto* shown = view()) shown->RequestRefresh();
}

bool BottomBarController::DisplayGoHomeTutorial() const {
    // Uses the answer of the last SetupAgain but the navigator's state of this moment.
    return _showTutorialHandCars && context().navigator().CurrentState() == static_cast<int>(NavigatorState::Home);
}

bool BottomBarController::GetTutorialStepsForUpgrade() const {
    const auto profile = context().profile();
    const auto config = context().config();
    // Substep 0 means the tip has not been followed yet; following it sets 1 and ends the tutorial
    // for good.
    if (!profile || !config || profile->GetTutorialSubStep(PrivateProfile::TutorialStep::Upgrade) != 0) return false;
    // With 6 seats the limit is 3, so a last position of 4, 5 or 6 passes.
    if (profile->MatchRewards().LastPosition() <= VersusSeats(*config) / 2) return false;
    const auto& car = profile->SelectedDeck().GetCar();
    if (!car || !car->CanUpgradeWithItemsAndSoft(profile->Wallet())) return false;
    return profile->IsTutorialStepFinished(PrivateProfile::TutorialStep::SetNameAndFlag);
}

void BottomBarController::SetupAgain() {
    // Must come before the flag is written anew, since the test still has to see whether the old
    // overlay was due.
    if (DisplayGoHomeTutorial()) _tutorial.Close();
    _showTutorialHandCars = GetTutorialStepsForUpgrade();
    Refresh();
    auto* shown = view();
    // The same test now reads the new flag.
    if (!DisplayGoHomeTutorial() || !shown) return;
    auto* strings = context().localisation();
    const std::string key(LocalizationKeys::TutorialUpgradePositive);
    _tutorial.Show(uiContext(), context(), shown->CarsItem(),
                   [this] {
                       if (auto* analytics = context().analytics()) analytics->TutorialUpgradeTip();
                       // Stored before the change of state, so that a later recount finds the step
                       // taken and does not show the tip again.
                       if (const auto profile = context().profile()) profile->SetTutorialStepTo(PrivateProfile::TutorialStep::Upgrade, 1);
                       ChangeState(NavigatorState::Workshop);
                   },
                   {strings ? strings->GetLocalizedString(key) : key});
}

BottomBarModel BottomBarController::BuildModel() {
    BottomBarModel model;
    // Set before the profile is looked at, so the right tab is marked even without one.
    model.State = static_cast<NavigatorState>(context().navigator().CurrentState());
    const auto profile = context().profile();
    if (!profile) return model;
    const auto& inventory = profile->Inventory();
    // Each call adds to the same two counts, which start at zero in the fresh model.
    Count<CarData::CarItem>(inventory.GetAllCars(), model);
    Count<CarEngineData::PartItem>(inventory.GetAllEngines(), model);
    Count<CarIntakeData::PartItem>(inventory.GetAllIntakes(), model);
    Count<CarBrakingSystemData::PartItem>(inventory.GetAllBrakingSystems(), model);
    Count<CarGearboxData::PartItem>(inventory.GetAllGearboxes(), model);
    Count<CarSuspensionData::PartItem>(inventory.GetAllSuspensions(), model);
    return model;
}

void BottomBarController::SubscribeModel(views::EventHandles& handles) {
    const auto profile = context().profile();
    if (profile) {
        handles.Subscribe(profile, profile->Inventory().ItemAmountChanged(), [this](ItemData::BaseItem&) {
            if (auto* shown = view()) shown->RequestRefresh();
        });
    }
}

void BottomBarController::ChangeState(NavigatorState toState) {
    // Comes before the test for the current state, so pressing the Home tab at home still closes
    // the overlay.
    if (_showTutorialHandCars) _tutorial.Close();
    if (static_cast<int>(toState) == context().navigator().CurrentState()) return;
    if (auto* audio = context().menuAudio()) audio->ButtonClick();
    if (_links.Goto) _links.Goto(toState);
}

}  // namespace torvane::screens
