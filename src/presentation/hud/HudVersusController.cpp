/*
 * Carries race updates to the versus HUD's view and turns button presses into events for the race
 * code. A forwarded call looks the view up again and does nothing when it is gone. Present
 * subscribes to the view and to the camera choice, while Dismiss and the destructor undo that, so
 * presses are passed on only in between. The abilities and the camera controller are held as plain
 * pointers, which have to stay valid for as long as they are set here.
 */
#include "presentation/hud/HudVersusController.h"

#include "driving/abilities/PlayerAbilities.h"
#include "presentation/cameras/GameCameraController.h"
#include "presentation/hud/HudVersusView.h"

namespace torvane {

HudVersusController::HudVersusController(HudVersusView& view, Dependencies dependencies)
    : _view(&view), _dependencies(std::move(dependencies)) {}

// The callbacks capture this, and the camera event belongs to someone else, so it would go on
// calling a destroyed controller if the subscription stayed.
HudVersusController::~HudVersusController() { UnresgisterViewEvents(); }

void HudVersusController::Setup(views::IScreenContext&, bool online, GameCameraController* cameraController) {
    Setup(online, cameraController);
}

void HudVersusController::Setup(bool online, GameCameraController* cameraController) {
    _cameraController = cameraController;
    HudVersusModel model;
    model.Online = online;
    // The place shown until the first SetPositionText call.
    model.Position = 1;
    model.CameraController = cameraController;
    if (auto* view = _view.Get()) view->Setup(model);
}

void HudVersusController::Present(bool wasOnScreen) {
    // Clearing first keeps a second Present without a Dismiss from subscribing twice; one emoji
    // press would then be sent twice and toggle the panel twice, leaving it open.
    UnresgisterViewEvents();
    ResgisterViewEvents();
    if (auto* view = _view.Get()) view->Present(wasOnScreen);
}

void HudVersusController::Dismiss() {
    UnresgisterViewEvents();
    if (auto* view = _view.Get()) view->Dismiss();
}

void HudVersusController::ResgisterViewEvents() {
    auto* view = _view.Get();
    if (view == nullptr) return;
    // The view is looked up again after the event, in case a listener removed it.
    _emojiClicked = view->OnEmojiClicked.Subscribe([this](int index) {
        _onEmojiSent.Invoke(index);
        if (auto* shown = _view.Get()) shown->ToggleEmojiPanel();
    });
    _showEmojiClicked = view->OnShowEmojiClicked.Subscribe([this] {
        if (auto* shown = _view.Get()) shown->ToggleEmojiPanel();
    });
    // The abilities are read at press time, so the check follows the latest SetupAbilities call;
    // before the first one, or after one with null, presses stop here.
    _abilityClicked = view->OnAbilityClicked.Subscribe([this](int index) {
        if (_playerAbilities != nullptr && _playerAbilities->CanUseAbilityClient(index)) _onAbilitySent.Invoke(index);
    });
    if (_dependencies.cameraTypeChanged != nullptr) {
        // The type that comes with the event is ignored; camera and type are both read from the
        // camera controller, so the tags get a pair from one source.
        _cameraChanged = _dependencies.cameraTypeChanged->Subscribe([this](GameplayCameraType) {
            auto* shown = _view.Get();
            if (shown == nullptr || _cameraController == nullptr) return;
            shown->CameraChanged(_cameraController->GetActiveCamera(), _cameraController->ActiveType());
        });
    }
}

// Before the first Present the handles are still 0, so this relies on Unsubscribe accepting 0. A
// view that is gone took its own events with it, which leaves only the camera event to undo.
void HudVersusController::UnresgisterViewEvents() {
    if (auto* view = _view.Get()) {
        view->OnEmojiClicked.Unsubscribe(_emojiClicked);
        view->OnShowEmojiClicked.Unsubscribe(_showEmojiClicked);
        view->OnAbilityClicked.Unsubscribe(_abilityClicked);
    }
    if (_dependencies.cameraTypeChanged != nullptr) _dependencies.cameraTypeChanged->Unsubscribe(_cameraChanged);
    _emojiClicked = _showEmojiClicked = _abilityClicked = _cameraChanged = 0;
}

ARaceTag::SpriteRef HudVersusController::Flag(const UniqueId& flagId) const {
    return _dependencies.flagSprite ? _dependencies.flagSprite(flagId) : nullptr;
}

void HudVersusController::SetPositionText(int pos) {
    if (auto* view = _view.Get()) view->SetPositionText(pos);
}

void HudVersusController::PlayerJoined(std::int16_t id, std::string_view name, int pos, const UniqueId& flagId,
                                       platform::engine::Transform* carTransform, bool localPlayer) {
    auto* view = _view.Get();
    if (view == nullptr) return;
    // Without a camera controller a tag starts with no camera and the BehindHigh type, and the
    // camera callback leaves it that way.
    ICamera* camera = _cameraController ? _cameraController->GetActiveCamera() : nullptr;
    const GameplayCameraType type = _cameraController ? _cameraController->ActiveType() : GameplayCameraType::BehindHigh;
    view->PlayerJoined(id, name, pos, Flag(flagId), carTransform, localPlayer, camera, type);
}

void HudVersusController::PlayerLeft(std::int16_t id) {
    if (auto* view = _view.Get()) view->PlayerLeft(id);
}
void HudVersusController::UpdateTagPos(std::int16_t id, int pos, float distanceThroughTrackCenter) {
    if (auto* view = _view.Get()) view->UpdateTagPos(id, pos, distanceThroughTrackCenter);
}
void HudVersusController::UpdatePosList(std::int16_t id, int pos, const UniqueId& flagId, std::string_view playerName, bool localPlayer) {
    if (auto* view = _view.Get()) view->UpdatePosList(id, pos, Flag(flagId), playerName, localPlayer);
}
void HudVersusController::UpdateTakeFlag(int pos, bool enable) {
    if (auto* view = _view.Get()) view->UpdateTakeFlag(pos, enable);
}
void HudVersusController::StopAllTakeFlag() {
    if (auto* view = _view.Get()) view->StopAllTakeFlag();
}
void HudVersusController::ShowEmoji(std::int16_t senderClientId, int emojiId) {
    if (auto* view = _view.Get()) view->ShowEmoji(senderClientId, emojiId);
}
void HudVersusController::ShowAbility(std::int16_t senderClientId, const AbilityData& abilityData) {
    if (auto* view = _view.Get()) view->ShowAbility(senderClientId, abilityData);
}
// Keeps the pointer for the check on later presses, so it must stay valid until another call
// replaces it.
void HudVersusController::SetupAbilities(PlayerAbilities* playerAbilities) {
    _playerAbilities = playerAbilities;
    if (auto* view = _view.Get()) view->SetupAbilities(playerAbilities);
}
// Unlike Dismiss, this leaves the subscriptions in place, so Show alone is enough to bring the HUD
// back.
void HudVersusController::Hide() {
    if (auto* view = _view.Get()) view->Hide();
}
void HudVersusController::Show() {
    if (auto* view = _view.Get()) view->Show();
}
void HudVersusController::SetAbilitiesState(bool state) {
    if (auto* view = _view.Get()) view->SetAbilitiesState(state);
}
void HudVersusController::SetDisableAbilities(bool disable) {
    if (auto* view = _view.Get()) view->SetDisableAbilities(disable);
}
void HudVersusController::StartFilterPosList() {
    if (auto* view = _view.Get()) view->StartFilterPosList();
}
void HudVersusController::ShowFirstPlayerFinished() {
    if (auto* view = _view.Get()) view->ShowFirstPlayerFinished();
}

}  // namespace torvane
