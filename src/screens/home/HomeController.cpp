/*
 * Runs the home screen: it fills the model from the profile and configuration, leads to other
 * states and pop-ups through the links, and opens chests. Presses arrive as view events, and
 * changes of the chests come back through subscriptions that refresh the model or move the daily
 * points. The first Present starts at most one tutorial. Reward consumption and chest opening run
 * as tasks that outlast a call; they hold the controller weakly and look at its closed flag before
 * they touch the screen.
 */
#include "screens/home/HomeController.h"

#include <chrono>

#include "config/database/ConfigDatabase.h"
#include "foundation/core/Logger.h"
#include "foundation/text/LocalizationManager.h"
#include "foundation/text/Utils.h"
#include "metagame/profile/ChestInventory.h"
#include "metagame/profile/PrivateProfile.h"
#include "metagame/responses/OpenChestResponse.h"
#include "services/TorvaneAnalytics.h"
#include "views/IMenuAudioPlayer.h"
#include "views/PopUpManager.h"

namespace torvane::screens {

using TutorialStep = PrivateProfile::TutorialStep;

void HomeController::Setup(views::IScreenContext& context, HomeLinks links) {
    _links = std::move(links);
    const auto profile = context.profile();
    // Read once here, so the flag keeps its value for this screen even if the step is finished
    // later. Without a profile no race tutorial is shown.
    _showRaceTutorial = profile && !profile->IsTutorialStepFinished(TutorialStep::FirstRace);
    SetupScreen(context);
    // The task is left to run by itself. It gets a weak pointer, so the waiting does not keep a
    // discarded screen alive.
    static_cast<void>(ConsumeRewardsLater(weak_from_this()));
}

// The tutorials wait for the screen to be shown, so that their blocker lies over it.
void HomeController::Present(bool wasOnScreen) {
    AScreenController::Present(wasOnScreen);
    if (_tutorialsChecked) return;
    // Set before the check and not reset, so a return to this screen does not start the tutorials
    // again.
    _tutorialsChecked = true;
    CheckTutorials();
}

void HomeController::Dismiss() {
    // Tells the tasks still waiting that the screen is gone, even while something else keeps the
    // controller alive.
    _closed = true;
    _messages.clear();
    _tutorial.Close();
    AScreenController::Dismiss();
}

void HomeController::ResgisterViewEvents() {
    auto* shown = view();
    if (!shown) return;
    Listen(shown->OnControlsClicked, [this] { Settings(); });
    Listen(shown->OnToursClicked, [this] { Play(); });
    Listen(shown->OnTrainingClicked, [this] { Training(); });
    Listen(shown->OnRankingClicked, [this] { Rankings(); });
    Listen(shown->OnChestSlotClicked, [this](std::int32_t slot) { SlotClicked(slot); });
    Listen(shown->OnFreeChestClicked, [this] { FreeChestClicked(); });
    Listen(shown->OnDailyChestClicked, [this] { DailyChestClicked(); });
}

HomeModel HomeController::BuildModel() {
    HomeModel model;
    const auto profile = context().profile();
    const auto config = context().config();
    // Each link of the chain can be null; then the model keeps its default rate.
    if (config && config->GetGameData() && config->GetGameData()->Config())
        model.SecondsPerHard = config->GetGameData()->Config()->Global().SecondsPerHard();
    // The configuration's part is filled by now, so a missing profile costs only the car and the
    // chests.
    if (!profile) return model;
    if (const auto& car = profile->SelectedDeck().GetCar()) model.SelectedCar = car->Data();
    auto& chests = profile->ChestInventory();
    model.ChestSlots = chests.ChestSlots();
    model.AnyUnlocking = chests.HasUnlockingChest();
    model.FreeChest = chests.GetFreeChest();
    model.DailyChest = chests.GetDailyChest();
    return model;
}

void HomeController::SubscribeModel(views::EventHandles& handles) {
    const auto profile = context().profile();
    if (!profile) return;
    auto& chests = profile->ChestInventory();
    handles.Subscribe(profile, chests.ChestSlotChanged(), [this](const std::shared_ptr<ChestData::Item>&) { Refresh(); });
    // The daily chest announces its points itself, so it is the owner named for this subscription.
    // If there is none when the subscriptions are made, none is added.
    if (const auto& daily = chests.GetDailyChest()) {
        handles.Subscribe(daily, daily->OnUnlockPointsChanged(),
                          [this](std::int32_t points, std::int32_t change) { DailyPointsChanged(points, change); });
    }
}

void HomeController::DailyPointsChanged(std::int32_t points, std::int32_t change) {
    auto* shown = view();
    if (!shown) return;
    shown->DailyChestUnlockPointsChanged(points);
    // The count is already updated; only a gain is animated. A change of 3 sends 3 tokens' worth
    // to the chest, while 0 or -3 ends here.
    if (change <= 0 || !_links.RewardAnimation) return;
    if (auto tokens = _links.RewardAnimation(shown->DailyChestRect(), change, shown->ChestUnlockPointsSprite(), nullptr))
        tokens->Present(false);
}

// Static with a weak pointer by value: the coroutine keeps its own copy of the parameter, whereas
// a member would rely on a controller that may be gone after the delay.
Task<void> HomeController::ConsumeRewardsLater(std::weak_ptr<HomeController> self) {
    co_await detail::DelayOnMainLoop(std::chrono::duration<double>(RewardsDelaySeconds));
    const auto controller = self.lock();
    // A screen dismissed during the delay leaves the rewards unconsumed here.
    if (!controller || controller->_closed) co_return;
    if (const auto profile = controller->context().profile()) profile->MatchRewards().ConsumeRewards(*profile);
}

void HomeController::Click() const {
    if (auto* audio = context().menuAudio()) audio->ButtonClick();
}

void HomeController::Show(HomeLinks::Made popUp) const {
    // A link may hand back no pop-up, and then nothing is shown.
    if (popUp) context().popUps().ShowPopUp(std::move(popUp));
}

void HomeController::Message(std::string text) {
    auto message = std::make_shared<views::ShortLivedMessageViewController>(uiContext());
    message->Setup(std::move(text), nullptr);
    message->Present(false);
    // The list holds the messages for as long as their views exist. Those whose view is gone are
    // dropped here, so it does not grow with every press.
    std::erase_if(_messages, [](const auto& shown) { return !shown->view(); });
    _messages.push_back(std::move(message));
}

namespace {

template <class... Args>
std::string Localized(const views::IScreenContext& context, std::string_view key, const Args&... args) {
    auto* strings = context.localisation();
    // Without localisation the bare key is shown and the arguments are dropped.
    return strings ? strings->GetLocalizedString(key, args...) : std::string(key);
}

}  // namespace

// The order sets the priority: first race, then chest, then name and flag. Each overlay returns at
// once, so two never lie over each other.
void HomeController::CheckTutorials() {
    const auto profile = context().profile();
    auto* shown = view();
    if (!profile || !shown) return;
    if (_showRaceTutorial) {
        _tutorial.Show(uiContext(), context(), shown->PlayOnlineButton(), [this] { Play(); },
                       {Localized(context(), LocalizationKeys::FirstMatchTutorialMessage)});
        return;
    }
    // Set even when the first slot is empty. In that case no overlay is shown and the name step
    // below gets its turn.
    _showChestTutorial = !profile->IsTutorialStepFinished(TutorialStep::OpenChest);
    if (_showChestTutorial && !profile->ChestInventory().IsChestSlotEmpty(0)) {
        if (auto* analytics = context().analytics()) analytics->TutorialTrophiesTip();
        _tutorial.Show(uiContext(), context(), shown->FirstChestSlotsRect(),
                       [this] {
                           if (auto* analytics = context().analytics()) analytics->TutorialChestTip();
                           // Takes the same path as a real press on the slot, which also closes
                           // this overlay because the chest flag is set.
                           SlotClicked(0);
                       },
                       {Localized(context(), LocalizationKeys::TutorialEarnings), Localized(context(), LocalizationKeys::TutorialChest)});
        return;
    }
    if (!profile->IsTutorialStepFinished(TutorialStep::SetNameAndFlag) && _links.TutorialChangeName) Show(_links.TutorialChangeName());
}

void HomeController::Settings() {
    Click();
    if (_links.Settings) Show(_links.Settings());
}

void HomeController::Play() {
    // Reached from the tutorial as well as from the button, so the overlay is closed here for
    // both.
    if (_showRaceTutorial) _tutorial.Close();
    Click();
    if (_links.Goto) _links.Goto(NavigatorState::Tours);
}

void HomeController::Training() {
    Click();
    if (_links.Goto) _links.Goto(NavigatorState::Training);
}

void HomeController::Rankings() {
    Click();
    if (_links.Rankings) Show(_links.Rankings());
}

void HomeController::SlotClicked(std::int32_t slot) {
    // Closes the overlay before any early return, so a press cannot leave the blocker standing.
    if (_showChestTutorial) _tutorial.Close();
    const auto profile = context().profile();
    if (!profile) return;
    auto& chests = profile->ChestInventory();
    const auto chest = chests.GetChestFromSlot(slot);
    if (!chest) {
        Message(Localized(context(), "short_lived_message.win_races_to_earn_chests"));
        return;
    }
    // While a request for this chest is under way further presses do nothing, so it is not sent
    // twice.
    if (_opening.count(chest.get())) return;
    Click();
    // A chest that is ready is opened directly; for one that is not, the pop-up for its slot is
    // shown instead.
    if (chest->CanOpen()) {
        StartOpen(chest, chests.OpenChestSlot(slot, context().chestProvider()));
    } else if (_links.OpenChestPopUp) {
        Show(_links.OpenChestPopUp(slot));
    }
}

void HomeController::FreeChestClicked() {
    const auto profile = context().profile();
    const auto chest = profile ? profile->ChestInventory().GetFreeChest() : nullptr;
    // The null test must come first, as the rest reads the chest.
    if (!chest || _opening.count(chest.get())) return;
    // Too early a press only tells the remaining time; no click is played and no request is made.
    if (!chest->CanOpen()) {
        Message(Localized(context(), "short_lived_message.wait_time_to_free_chest",
                          Utils::FormatTimeSpanShorter(chest->RemainingTimeToUnlock())));
        return;
    }
    Click();
    StartOpen(chest, profile->ChestInventory().OpenFreeChest(context().chestProvider()));
}

void HomeController::DailyChestClicked() {
    const auto profile = context().profile();
    const auto chest = profile ? profile->ChestInventory().GetDailyChest() : nullptr;
    if (!chest || _opening.count(chest.get())) return;
    if (!chest->CanOpen()) {
        // Below 1 the player is told the waiting time; from 1 on, that more wins are needed.
        if (chest->CurrentAccumulated() < 1) {
            Message(Localized(context(), "short_lived_message.wait_time_to_daily_chest",
                              Utils::FormatTimeSpanShorter(chest->RemainingTimeToUnlock())));
        } else {
            Message(Localized(context(), "short_lived_message.win_more_races_to_unlock_daily_crate"));
        }
        return;
    }
    Click();
    StartOpen(chest, profile->ChestInventory().OpenDailyChest(context().chestProvider()));
}

void HomeController::StartOpen(const std::shared_ptr<ChestData::Item>& chest, OpenRequest request) {
    // Inserted before the task starts, because an answer that is already there could let Open run
    // through to its erase at once.
    _opening.insert(chest.get());
    static_cast<void>(Open(weak_from_this(), chest, std::move(request)));
}

// The task shares the chest until it ends, so the address used as the key in the opening set
// cannot pass to another chest meanwhile.
Task<void> HomeController::Open(std::weak_ptr<HomeController> self, std::shared_ptr<ChestData::Item> chest, OpenRequest request) {
    const auto answer = co_await request;
    const auto controller = self.lock();
    if (!controller) co_return;
    // Removed before the error is looked at, so a chest whose opening failed can be pressed again.
    controller->_opening.erase(chest.get());
    // The request has been answered either way; a dismissed screen just shows no pop-up for it.
    if (controller->_closed) co_return;
    if (answer.first) {
        Logger::LogWarning("Home: the chest did not open: {0}", answer.first->ToString());
        co_return;
    }
    // Gets both the answer and the chest it belongs to. Without this link the opening ends with no
    // pop-up.
    if (controller->_links.ChestOpening) controller->Show(controller->_links.ChestOpening(answer.second, chest));
}

}  // namespace torvane::screens
