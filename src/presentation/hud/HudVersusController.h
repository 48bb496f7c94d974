#pragma once

#include <functional>
#include <memory>

#include "platform/engine/core/Event.h"
#include "platform/engine/core/Ref.h"
#include "presentation/cameras/GameplayCameraType.h"
#include "presentation/hud/ARaceTag.h"
#include "race/hud/IHudVersusController.h"
#include "views/IViewController.h"

namespace torvane {

class HudVersusView;

// The versus HUD's controller: what the race controllers call, with flag ids turned into
// their pictures, and the player's presses: an emoji goes out and closes the panel, an ability
// goes out only when the player can use it.
class HudVersusController final : public IHudVersusController, public views::IViewController {
public:
    struct Dependencies {
        // The picture of a flag id; none when unknown.
        std::function<ARaceTag::SpriteRef(const UniqueId&)> flagSprite;
        // The profile's camera choice; none when the application has no such setting.
        platform::engine::Event<GameplayCameraType>* cameraTypeChanged = nullptr;
    };

    HudVersusController(HudVersusView& view, Dependencies dependencies);
    ~HudVersusController() override;

    void Setup(views::IScreenContext& screenContext, bool online, GameCameraController* cameraController) override;
    void Setup(bool online, GameCameraController* cameraController);
    platform::engine::Event<int>& OnEmojiSent() override { return _onEmojiSent; }
    platform::engine::Event<int>& OnAbilitySent() override { return _onAbilitySent; }
    void SetPositionText(int pos) override;
    void PlayerJoined(std::int16_t id, std::string_view name, int pos, const UniqueId& flagId, platform::engine::Transform* carTransform,
                      bool localPlayer) override;
    void PlayerLeft(std::int16_t id) override;
    void UpdateTagPos(std::int16_t id, int pos, float distanceThroughTrackCenter) override;
    void UpdatePosList(std::int16_t id, int pos, const UniqueId& flagId, std::string_view playerName, bool localPlayer) override;
    void UpdateTakeFlag(int pos, bool enable) override;
    void StopAllTakeFlag() override;
    void ShowEmoji(std::int16_t senderClientId, int emojiId) override;
    void ShowAbility(std::int16_t senderClientId, const AbilityData& abilityData) override;
    void SetupAbilities(PlayerAbilities* playerAbilities) override;
    void Hide() override;
    void Show() override;
    void SetAbilitiesState(bool state) override;
    void SetDisableAbilities(bool disable) override;
    void AffectedByNitro(bool, const AbilityData&) override {}
    void AffectedBySpikes(bool, const AbilityData&) override {}
    void AffectedByEMP(bool, const AbilityData&) override {}
    void StartFilterPosList() override;
    void ShowChatButton(bool) override {}
    void ShowFirstPlayerFinished() override;

    // Subscribes the view's presses and the camera choice; Dismiss removes them.
    void Present(bool wasOnScreen) override;
    void Dismiss() override;

    HudVersusView* view() const { return _view.Get(); }

private:
    void ResgisterViewEvents();
    void UnresgisterViewEvents();
    ARaceTag::SpriteRef Flag(const UniqueId& flagId) const;

    platform::engine::Ref<HudVersusView> _view;
    Dependencies _dependencies;
    PlayerAbilities* _playerAbilities = nullptr;
    GameCameraController* _cameraController = nullptr;
    platform::engine::Event<int> _onEmojiSent;
    platform::engine::Event<int> _onAbilitySent;
    platform::engine::Event<int>::Subscription _emojiClicked = 0;
    platform::engine::Event<int>::Subscription _abilityClicked = 0;
    platform::engine::Event<>::Subscription _showEmojiClicked = 0;
    platform::engine::Event<GameplayCameraType>::Subscription _cameraChanged = 0;
};

}  // namespace torvane
