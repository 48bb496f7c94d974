/*
 * Runs the choice between opening a slot's chest now for gems and starting its timer. OpenNow
 * checks the chest and the gems, then hands the request to Open, which waits for the answer,
 * closes this pop-up and shows what the chest gave. _opening blocks a second request and the close
 * button while one is out, and _closed, set by Dismiss, stops anything from starting afterwards.
 * The slot's chest is looked up afresh for each action instead of being kept.
 */
#include "screens/chests/OpenChestPopUpController.h"

#include "config/database/ConfigDatabase.h"
#include "foundation/core/Logger.h"
#include "foundation/text/LocalizationManager.h"
#include "metagame/profile/ChestInventory.h"
#include "metagame/profile/PrivateProfile.h"
#include "screens/chests/ChestPrice.h"
#include "views/IMenuAudioPlayer.h"
#include "views/PopUpManager.h"

namespace torvane::screens {

void OpenChestPopUpController::ResgisterViewEvents() {
    if (auto* shown = view()) {
        Listen(shown->EventOpenNow, [this] { OpenNow(); });
        Listen(shown->EventStartUnlocking, [this] { StartUnlocking(); });
        Listen(shown->EventClose, [this] { Close(); });
    }
}

// The blocker waits for the pop-up to be on the stack, so that it lies over it.
void OpenChestPopUpController::Present(bool wasOnScreen) {
    AScreenController::Present(wasOnScreen);
    const auto profile = context().profile();
    // Without a profile there is no step to read, so no tutorial is shown.
    _showChestTutorial = profile && !profile->IsTutorialStepFinished(PrivateProfile::TutorialStep::OpenChest);
    auto* shown = view();
    if (!_showChestTutorial || !shown) return;
    _tutorial.Show(uiContext(), context(), shown->OpenNowRect(), [this] {
        if (auto* popUp = view()) popUp->OpenNow();
    });
}

void OpenChestPopUpController::Dismiss() {
    _closed = true;
    _tutorial.Close();
    AScreenController::Dismiss();
}

OpenChestPopUpModel OpenChestPopUpController::BuildModel() {
    OpenChestPopUpModel model;
    // If any link of the configuration is absent, the model keeps its own default rate.
    if (const auto config = context().config(); config && config->GetGameData() && config->GetGameData()->Config())
        model.SecondsPerHard = config->GetGameData()->Config()->Global().SecondsPerHard();
    if (const auto profile = context().profile()) {
        model.ChestItem = profile->ChestInventory().GetChestFromSlot(_slot);
        model.HasOtherOpening = profile->ChestInventory().HasUnlockingChest();
    }
    return model;
}

void OpenChestPopUpController::OpenNow() {
    if (_opening || _closed) return;
    // The overlay goes as soon as the player acts on it, even if the gems then turn out to be too
    // few.
    if (_showChestTutorial) {
        _showChestTutorial = false;
        _tutorial.Close();
    }
    const auto profile = context().profile();
    const auto chest = profile ? profile->ChestInventory().GetChestFromSlot(_slot) : nullptr;
    if (!chest) {
        context().popUps().Close(*this);
        return;
    }
    // A chest whose timer runs costs only the time left, any other its full unlock time. At 600
    // seconds a gem, 3600 seconds cost 6 and 3601 cost 7.
    const double seconds = chest->IsUnlocking() ? chest->RemainingTimeToUnlock().TotalSeconds() : chest->UnlockTime();
    const std::int32_t price = GemPrice(seconds, BuildModel().SecondsPerHard);
    if (profile->HardCurrency() < price) {
        auto* strings = context().localisation();
        // Kept in a member so that the message outlives this call. The pop-up stays open and
        // _opening stays false, so the player can try again.
        _message = std::make_shared<views::ShortLivedMessageViewController>(uiContext());
        _message->Setup(
            strings ? strings->GetLocalizedString("short_lived_message.not_enough_gems") : "short_lived_message.not_enough_gems", nullptr);
        _message->Present(false);
        return;
    }
    if (auto* audio = context().menuAudio()) audio->ButtonClick();
    // Set before the request goes out: if the answer is there at once, Open clears the flag, and
    // setting it afterwards would leave it stuck.
    _opening = true;
    static_cast<void>(Open(weak_from_this(), chest, profile->ChestInventory().UnlockChestSlot(_slot, price, context().chestProvider())));
}

// Static, with its arguments taken by value, so that the wait keeps the chest alive but not the
// controller.
Task<void> OpenChestPopUpController::Open(std::weak_ptr<OpenChestPopUpController> self, std::shared_ptr<ChestData::Item> chest,
                                          Task<OpenResult> request) {
    const auto answer = co_await request;
    // From here the controller is held strongly, so closing the pop-up cannot destroy it while the
    // lines below still use it.
    const auto controller = self.lock();
    if (!controller) co_return;
    controller->_opening = false;
    if (controller->_closed) co_return;
    auto& context = controller->context();
    // The pop-up closes before the answer is looked at, so a failed request closes it too and
    // leaves only a warning in the log.
    context.popUps().Close(*controller);
    if (answer.first) {
        Logger::LogWarning("Open chest: opening early failed: {0}", answer.first->ToString());
        co_return;
    }
    if (const auto profile = context.profile(); profile && !profile->IsTutorialStepFinished(PrivateProfile::TutorialStep::OpenChest))
        profile->SetTutorialStepTo(PrivateProfile::TutorialStep::OpenChest, 1);
    if (controller->_links.ChestOpening) {
        // The link may be unset or return no controller; in both cases nothing follows the closed
        // pop-up.
        if (auto opening = controller->_links.ChestOpening(answer.second, chest)) context.popUps().ShowPopUp(std::move(opening));
    }
}

void OpenChestPopUpController::StartUnlocking() {
    if (_opening || _closed) return;
    if (auto* audio = context().menuAudio()) audio->ButtonClick();
    if (const auto profile = context().profile()) {
        // The result is dropped: the pop-up closes without waiting for the server.
        static_cast<void>(profile->ChestInventory().StartUnlockingChestSlot(_slot, context().chestProvider()));
        const auto chest = profile->ChestInventory().GetChestFromSlot(_slot);
        // Strictly longer: an unlock of 5 seconds does not ask, one of 6 does.
        if (chest && chest->UnlockTime() > NotifyAfterSeconds && _links.AskNotificationPermission) _links.AskNotificationPermission();
    }
    context().popUps().Close(*this);
}

void OpenChestPopUpController::Close() {
    // While a request is out, closing is left to Open.
    if (_opening) return;
    if (auto* audio = context().menuAudio()) audio->ButtonBack();
    context().popUps().Close(*this);
}

}  // namespace torvane::screens
