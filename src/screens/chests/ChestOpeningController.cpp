/*
 * Presents the result of opening a chest and then, if it brought a new car, leads on to that car's
 * pop-up. Setup looks for the car in the reward and keeps it until Close. BuildModel hands the
 * view the response, the chest and the player's items by id. Without a profile, configuration or
 * reward, no car is picked.
 */
#include "screens/chests/ChestOpeningController.h"

#include "config/database/ConfigDatabase.h"
#include "config/rewards/ProfileRewards.h"
#include "metagame/profile/PrivateProfile.h"
#include "views/PopUpManager.h"

namespace torvane::screens {

void ChestOpeningController::Setup(views::IScreenContext& context, std::shared_ptr<const OpenChestResponse> openChestResponse,
                                   std::shared_ptr<ChestData::Item> chest, ChestLinks links) {
    _response = std::move(openChestResponse);
    _chest = std::move(chest);
    _links = std::move(links);
    const auto profile = context.profile();
    const auto config = context.config();
    const auto& reward = _response ? _response->Reward() : std::nullopt;
    if (profile && config && reward) {
        for (const auto& card : reward->Cards().value_or(std::vector<std::shared_ptr<CarReward>>{})) {
            // Cards whose id isn't a configured car are passed over, so parts never count as a new
            // car.
            if (!card || !config->Cars().Find(card->ItemId())) continue;
            const auto car = std::dynamic_pointer_cast<CarData::CarItem>(profile->Inventory().GetItem(card->ItemId()));
            if (car && car->isNewAndFirstTime()) {
                _carWon = car->Data();
                // The first new car wins; a reward with two still leads to one pop-up.
                break;
            }
        }
    }
    // Comes last so that the response, chest and links are in place before the screen is set up.
    SetupScreen(context);
}

ChestOpeningModel ChestOpeningController::BuildModel() {
    ChestOpeningModel model{_response, _chest, {}};
    if (const auto profile = context().profile()) {
        const auto& inventory = profile->Inventory();
        for (const auto& list : {inventory.GetAllCars(), inventory.GetAllEngines(), inventory.GetAllSuspensions(),
                                 inventory.GetAllGearboxes(), inventory.GetAllIntakes(), inventory.GetAllBrakingSystems()}) {
            // emplace keeps the first item if an id occurs twice.
            for (const auto& item : list) model.Items.emplace(item->GetUniqueId(), item);
        }
    }
    return model;
}

void ChestOpeningController::ResgisterViewEvents() {
    if (auto* shown = view()) Listen(shown->EventClose, [this] { Close(); });
}

void ChestOpeningController::Close() {
    auto& popUps = context().popUps();
    // The car and links are copied because closing may release this controller, after which its
    // members can't be read.
    const auto car = _carWon;
    auto links = _links;
    popUps.Close(*this);
    if (car && links.NewCar) {
        if (auto popUp = links.NewCar(car)) popUps.ShowPopUp(std::move(popUp));
    }
}

}  // namespace torvane::screens
