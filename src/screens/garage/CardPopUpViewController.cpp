/*
 * Carries out what the card pop-up's buttons ask for and draws the result. A press arrives as a
 * view event and is checked against the profile before it equips the item or starts an upgrade
 * that finishes later. A successful equip and a finished upgrade both lead to Redraw, which builds
 * a fresh model. _closed and _upgrading cover the wait, when the pop-up may be dismissed or the
 * button pressed again.
 */
#include "screens/garage/CardPopUpViewController.h"

#include "metagame/profile/PrivateProfile.h"
#include "metagame/providers/ProfileProvider.h"
#include "screens/garage/PartCard.h"
#include "views/IMenuAudioPlayer.h"
#include "views/PopUpManager.h"

namespace torvane::screens {

// The id and deck are stored before SetupScreen, since BuildModel reads both.
void CardPopUpViewController::Setup(views::IScreenContext& context, UniqueId cardId, int deck) {
    _cardId = cardId;
    _deck = deck;
    SetupScreen(context);
}

void CardPopUpViewController::Dismiss() {
    // Set before the base class acts, so that a later deck change or finished upgrade no longer
    // redraws the view.
    _closed = true;
    AScreenController::Dismiss();
}

void CardPopUpViewController::ResgisterViewEvents() {
    auto* shown = view();
    if (!shown) return;
    Listen(shown->OnClose, [this] { Close(); });
    Listen(shown->OnEquipItem, [this](UniqueId id) { Equip(id); });
    Listen(shown->OnUpgradeItem, [this](UniqueId id) { Upgrade(id); });
}

CardPopUpModel CardPopUpViewController::BuildModel() {
    CardPopUpModel model;
    auto profile = context().profile();
    if (!profile) return model;
    model.CardItem = profile->Inventory().GetItem(_cardId);
    model.Soft = profile->SoftCurrency();
    // The range is tested before the list is indexed; a deck of -1, or 3 in a list of 3, counts as
    // not equipped.
    model.Equipped = _deck >= 0 && _deck < static_cast<int>(profile->Decks().size()) &&
                     profile->Decks()[static_cast<std::size_t>(_deck)]->IsCardEquipped(_cardId);
    return model;
}

void CardPopUpViewController::SubscribeModel(views::EventHandles& handles) {
    auto profile = context().profile();
    if (!profile) return;
    // An equip the server refused puts the earlier card back.
    handles.Subscribe(profile, profile->OnDeckChanged, [this](std::int32_t deck) {
        if (deck == _deck && !_closed) Redraw();
    });
}

void CardPopUpViewController::Redraw() {
    if (auto* shown = view()) shown->Setup(BuildModel());
}

void CardPopUpViewController::Close() {
    if (auto* audio = context().menuAudio()) audio->ButtonBack();
    context().popUps().Close(*this);
}

void CardPopUpViewController::Equip(UniqueId cardId) {
    if (auto* audio = context().menuAudio()) audio->ButtonClick();
    auto profile = context().profile();
    auto provider = context().profileProvider();
    const auto item = profile ? profile->Inventory().GetItem(cardId) : nullptr;
    if (!item || !provider || !item->Owned()) return;
    if (EquipOnDeck(profile, item, _deck, provider)) Redraw();
}

void CardPopUpViewController::Upgrade(UniqueId cardId) {
    if (auto* audio = context().menuAudio()) audio->ButtonClick();
    auto profile = context().profile();
    const auto item = profile ? profile->Inventory().GetItem(cardId) : nullptr;
    if (!item || _upgrading) return;
    // A press the button's look would refuse (too few coins or cards) changes nothing.
    const auto card = ReadPartCard(*item);
    if (!card || !card->CanUpgrade(profile->SoftCurrency())) return;
    // Raised before the upgrade starts, so that a run ending at once still lowers it; raised
    // afterwards, it would stay up and refuse later presses.
    _upgrading = true;
    static_cast<void>(RunUpgrade(weak_from_this(), UpgradeItem(context().store(), context().storeProvider(), profile, item)));
}

// Static and with arguments by value, so the coroutine's frame holds them across the wait and
// needs no live controller. The outcome is dropped, as the redraw reads the profile whether or not
// the upgrade went through.
Task<void> CardPopUpViewController::RunUpgrade(std::weak_ptr<CardPopUpViewController> self, Task<UpgradeOutcome> upgrade) {
    co_await upgrade;
    auto controller = self.lock();
    if (!controller) co_return;
    controller->_upgrading = false;
    if (!controller->_closed) controller->Redraw();
}

}  // namespace torvane::screens
