#include "screens/home/BottomBarController.h"

#include "config/cars/CarParts.h"
#include "metagame/inventory/PlayerInventory.h"
#include "metagame/profile/PrivateProfile.h"
#include "views/IMenuAudioPlayer.h"
#include "views/Navigator.h"

namespace torvane::screens {

namespace {

// Steering systems are not counted.
template <class TItem>
void Count(const User::PlayerInventory::ItemList& items, BottomBarModel& model) {
    for (const auto& item : items) {
        const auto* typed = dynamic_cast<const TItem*>(item.get());
        if (!typed) continue;
        if (typed->CanUpgradeWithItems()) ++model.UpgradesAvailable;
        if (typed->isNewAndFirstTime()) ++model.NewItems;
    }
}

}  // namespace

void BottomBarController::ResgisterViewEvents() {
    if (auto* shown = view()) {
        Listen(shown->OnStateChanged, [this](NavigatorState state) { ChangeState(state); });
        Listen(shown->OnRefreshDue, [this] { Refresh(); });
    }
}

BottomBarModel BottomBarController::BuildModel() {
    BottomBarModel model;
    model.State = static_cast<NavigatorState>(context().navigator().CurrentState());
    const auto profile = context().profile();
    if (!profile) return model;
    const auto& inventory = profile->Inventory();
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
    if (static_cast<int>(toState) == context().navigator().CurrentState()) return;
    if (auto* audio = context().menuAudio()) audio->ButtonClick();
    if (_links.Goto) _links.Goto(toState);
}

}  // namespace torvane::screens
