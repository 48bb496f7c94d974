/*
 * Routes button clicks through one process-wide player pointer. A click runs the subscription made
 * in Awake, which calls the front, which calls whichever player is installed at that moment.
 */
#include "presentation/audio/MenuSfxPlayer.h"

#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"

namespace torvane {

namespace {

class NullMenuSfxPlayer final : public IMenuSfxPlayer {
public:
    void PlayButton(MenuButtonSfx) override {}
};

NullMenuSfxPlayer nullPlayer;
// Never null, because SetPlayer swaps null for the silent player; PlayButton therefore calls it
// without a check.
IMenuSfxPlayer* installed = &nullPlayer;

}  // namespace

void MenuSfxPlayer::SetPlayer(IMenuSfxPlayer* player) { installed = player ? player : &nullPlayer; }

IMenuSfxPlayer* MenuSfxPlayer::Player() { return installed; }

void MenuSfxPlayer::PlayButton(MenuButtonSfx sfx) { installed->PlayButton(sfx); }

void ButtonSfxPlayer::Awake() {
    if (_button == nullptr) _button = GetComponent<platform::ui::Button>();
    if (_button == nullptr) return;
    _subscribed = _button;
    _click = _button->onClick.Subscribe([this] { MenuSfxPlayer::PlayButton(_sfx); });
}

void ButtonSfxPlayer::OnDestroy() {
    // The Ref shows whether the button was destroyed first, in which case there is nothing to
    // unsubscribe from.
    if (auto* button = _subscribed.Get()) button->onClick.Unsubscribe(_click);
}

void SceneMenuSfxPlayer::PlayButton(MenuButtonSfx sfx) {
    if (sfx == MenuButtonSfx::Naive && _naiveButton != nullptr) _naiveButton->Play();
}

}  // namespace torvane

namespace torvane {

void SceneMenuSfxPlayer::OnDestroy() {
    // The comparison keeps a player that was already replaced from removing its successor.
    if (MenuSfxPlayer::Player() == this) MenuSfxPlayer::SetPlayer(nullptr);
}

}  // namespace torvane
