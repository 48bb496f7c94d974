/*
 * Connects the top bar's view to the profile: it builds the model, passes profile changes on to
 * the view and opens the store, profile and tour screens through the links. Spendings go straight
 * to the counters. Gains of coins or gems take a longer way: they are queued in the view, come
 * back through OnGainDue, fly as tokens, and move the counter when they land.
 */
#include "screens/home/TopBarViewController.h"

#include "config/database/ConfigDatabase.h"
#include "metagame/profile/PrivateProfile.h"
#include "screens/chests/ChestPrice.h"
#include "views/IMenuAudioPlayer.h"
#include "views/Navigator.h"
#include "views/PopUpManager.h"

namespace torvane::screens {

void TopBarViewController::ResgisterViewEvents() {
    if (auto* shown = view()) {
        Listen(shown->OnOpenProfile, [this] { ShowProfilePopup(); });
        Listen(shown->OnOpenCoinsStore, [this] { ShowStore(); });
        Listen(shown->OnOpenGemsStore, [this] { ShowStore(); });
        Listen(shown->OnTourUnlockDue, [this](std::int32_t tour) {
            if (_links.ToursUnlocking) _links.ToursUnlocking(tour);
        });
        Listen(shown->OnGainDue, [this](TopBarView::Counted counter, std::int32_t change) { FlyGain(counter, change); });
        // The view asks this each time a gain is about to leave, so gains stay queued while a
        // pop-up is showing.
        shown->SetGainGate([this] { return !context().popUps().IsShowing(); });
    }
}

void TopBarViewController::Dismiss() {
    // Tokens may still be flying; their landing callback checks this flag and then leaves the view
    // alone, as another controller may be using it by then.
    _closed = true;
    // The pooled view outlives this controller.
    if (auto* shown = view()) shown->SetGainGate(nullptr);
    AScreenController::Dismiss();
}

void TopBarViewController::Fly(platform::ui::RectTransform* target, std::int32_t amount,
                               const std::shared_ptr<const platform::ui::Sprite>& sprite, std::function<void()> onLanded) const {
    // The callback is copied and not moved, because the branch below still has to call it when
    // there is no animation. A missing link or a null result thus makes the tokens land at once,
    // and the counter is still updated.
    auto made = _links.RewardAnimation ? _links.RewardAnimation(target, amount, sprite, onLanded) : nullptr;
    if (made) {
        made->Present(false);
    } else if (onLanded) {
        onLanded();
    }
}

void TopBarViewController::FlyGain(TopBarView::Counted counter, std::int32_t change) {
    auto* shown = view();
    if (!shown) return;
    const bool soft = counter == TopBarView::Counted::Soft;
    // Held weakly, so an animation in flight does not keep the bar's controller alive.
    Fly(soft ? shown->SoftRect() : shown->HardRect(), change, soft ? shown->SoftSprite() : shown->HardSprite(),
        [self = weak_from_this(), soft] {
            const auto bar = self.lock();
            auto* landed = bar && !bar->_closed ? bar->view() : nullptr;
            // The total is read at landing, not when the gain was queued. If gains of 20 and 30 on
            // top of 100 are both in the profile before the first lands, that landing already
            // starts the count to 150, and the second starts it to 150 again.
            const auto profile = landed ? bar->context().profile() : nullptr;
            if (!profile) return;
            if (soft) {
                landed->SoftCurrencyChanged(profile->SoftCurrency());
            } else {
                landed->HardCurrencyChanged(profile->HardCurrency());
            }
        });
}

// An image the configuration lacks falls back to one it has, instead of failing the bar.
std::shared_ptr<const platform::ui::Sprite> TopBarViewController::ProfileSprite(const UniqueId& imageId) const {
    // The sprite is null when there is no configuration or it returns no image for the id.
    const auto config = context().config();
    const auto image = config ? config->GetProfileImage(imageId) : nullptr;
    return image ? SpriteNamed(image->SpritePath()) : nullptr;
}

// Without a profile the bar shows zeros, an empty name and no image.
TopBarModel TopBarViewController::BuildModel() {
    TopBarModel model;
    if (const auto profile = context().profile()) {
        model.Trophies = profile->Trophies();
        model.SoftCurrency = profile->SoftCurrency();
        model.HardCurrency = profile->HardCurrency();
        model.ProfileSprite = ProfileSprite(profile->ProfileImageId());
        model.Name = profile->Name();
    }
    return model;
}

void TopBarViewController::SubscribeModel(views::EventHandles& handles) {
    const auto profile = context().profile();
    if (!profile) return;
    handles.Subscribe(profile, profile->OnTrophiesChanged, [this](std::int32_t trophies, std::int32_t change) {
        auto* shown = view();
        if (!shown) return;
        // Trophies do not wait for their tokens or for the gate: the counter starts now, and a
        // gain's tokens fly beside it with no callback.
        shown->TrophiesChanged(trophies);
        if (change > 0) Fly(shown->TrophiesRect(), change, shown->TrophySprite(), nullptr);
    });
    // A spending counts down at once; a gain waits for its tokens.
    handles.Subscribe(profile, profile->OnCurrencyChanged,
                      [this](std::int32_t soft, std::int32_t hard, std::int32_t softChange, std::int32_t hardChange) {
                          auto* shown = view();
                          if (!shown) return;
                          if (softChange < 0) shown->SoftCurrencyChanged(soft);
                          // Just the change is queued, since FlyGain reads the total itself. Going
                          // from 500 to 450 counts down at once, while going from 500 to 550
                          // queues 50 and leaves the counter at 500 until landing. A change of
                          // zero does nothing, so coins and gems are handled apart.
                          if (softChange > 0) shown->QueueGain(TopBarView::Counted::Soft, softChange);
                          if (hardChange < 0) shown->HardCurrencyChanged(hard);
                          if (hardChange > 0) shown->QueueGain(TopBarView::Counted::Hard, hardChange);
                      });
    handles.Subscribe(profile, profile->OnProfileImageIdChanged, [this](const UniqueId& id) {
        if (auto* shown = view()) shown->ProfileImageChanged(ProfileSprite(id));
    });
    handles.Subscribe(profile, profile->OnNameChanged, [this](const std::string&) { Refresh(); });
    handles.Subscribe(profile, profile->OnTourUnlocked, [this](std::int32_t tour) {
        // The delay runs in the view's Update and comes back as OnTourUnlockDue; dismissing the
        // bar before then drops it.
        if (auto* shown = view()) shown->ScheduleTourUnlock(tour, TourUnlockDelaySeconds);
    });
}

void TopBarViewController::ShowProfilePopup() {
    // The click sounds even when no profile link is set.
    if (auto* audio = context().menuAudio()) audio->ButtonClick();
    if (_links.Profile) {
        if (auto popUp = _links.Profile()) context().popUps().ShowPopUp(std::move(popUp));
    }
}

void TopBarViewController::ShowStore() {
    // Already in the store, the tap is ignored before the sound. Both the coin and the gem button
    // end up here.
    if (context().navigator().CurrentState() == static_cast<int>(NavigatorState::Store)) return;
    if (auto* audio = context().menuAudio()) audio->ButtonClick();
    if (_links.Goto) _links.Goto(NavigatorState::Store);
}

}  // namespace torvane::screens
