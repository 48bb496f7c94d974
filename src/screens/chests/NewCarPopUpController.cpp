/*
 * Shows a newly unlocked car and carries out the player's choice between going on and seeing it.
 * The view fills its texts from the model and turns button presses into events; the controller
 * listens to them, closes the pop-up in either case and, for seeing the car, equips it first.
 */
#include "screens/chests/NewCarPopUpController.h"

#include "foundation/text/LocalizationManager.h"
#include "metagame/profile/PrivateProfile.h"
#include "metagame/providers/ProfileProvider.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/chests/ChestPrice.h"
#include "views/PopUpManager.h"
#include "views/ViewBinder.h"

namespace torvane::screens {

void NewCarPopUpView::OnAttached() {
    views::ViewBinder(instance())
        .Bind("_carTitle", _carTitle)
        .Bind("_carUnlockDescription", _carUnlockDescription)
        .Bind("_carThumb", _carThumb)
        .Check();
    OnClick("_viewButton", [this] {
        // Both buttons share one guard, so neither reacts until it reports ready after Present.
        if (_pressGuard.Ready() && !OnViewSelected.empty()) OnViewSelected.Invoke();
    });
    OnClick("_continueButton", [this] {
        if (_pressGuard.Ready() && !OnContinue.empty()) OnContinue.Invoke();
    });
}

void NewCarPopUpView::Setup(const NewCarPopUpModel& model) {
    if (!model.Car) return;
    auto* strings = Oxbel::Modules::LocalizationManager::Instance();
    // Without a localisation manager the raw category key is shown.
    const std::string category = strings ? strings->GetLocalizedString(model.Car->Category()) : model.Car->Category();
    _carTitle->SetText(model.Car->Title() + "\n<size=-8>" + category + "</size>");
    _carUnlockDescription->SetText(model.Car->CarUnlockDescription());
    _carThumb->SetSprite(SpriteNamed(model.Car->Icon()));
}

void NewCarPopUpController::ResgisterViewEvents() {
    if (auto* shown = view()) {
        Listen(shown->OnContinue, [this] { Continue(); });
        Listen(shown->OnViewSelected, [this] { SeeTheCar(); });
    }
}

void NewCarPopUpController::Continue() { context().popUps().Close(*this); }

void NewCarPopUpController::SeeTheCar() {
    const auto profile = context().profile();
    // Copied before the pop-up closes, so that the call after Close does not depend on this
    // controller's members.
    const auto links = _links;
    int deck = 0;
    if (profile && _car) {
        deck = profile->SelectedDeckIndex();
        const auto provider = context().profileProvider();
        // A car that is not in the inventory is not equipped, yet the workshop still opens on the
        // selected deck. Without a profile or a car, the deck stays 0.
        if (auto item = std::dynamic_pointer_cast<CarData::CarItem>(profile->Inventory().GetItem(_car->GetUniqueId())); item && provider)
            profile->EquipItemOnDeck(item, deck, *provider);
    }
    context().popUps().Close(*this);
    if (links.Workshop) links.Workshop(deck);
}

}  // namespace torvane::screens
