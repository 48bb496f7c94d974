/*
 * Lets versus race code run unchanged without a HUD. The overrides drop their arguments, so no
 * racer, camera or ability object is remembered and no call depends on an earlier one. The two
 * event accessors return members of this object.
 */
#pragma once

#include "race/hud/IHudVersusController.h"

namespace torvane {

// The versus HUD where there is none: every call does nothing and no event is raised.
class NullHudVersusController : public IHudVersusController {
public:
    void Setup(views::IScreenContext&, bool, GameCameraController*) override {}
    platform::engine::Event<int>& OnEmojiSent() override { return _onEmojiSent; }
    platform::engine::Event<int>& OnAbilitySent() override { return _onAbilitySent; }
    void SetPositionText(int) override {}
    // Neither the name's view nor the transform pointer is stored, so both may end right after the
    // call.
    void PlayerJoined(std::int16_t, std::string_view, int, const UniqueId&, platform::engine::Transform*, bool) override {}
    void PlayerLeft(std::int16_t) override {}
    void UpdateTagPos(std::int16_t, int, float) override {}
    void UpdatePosList(std::int16_t, int, const UniqueId&, std::string_view, bool) override {}
    void UpdateTakeFlag(int, bool) override {}
    void StopAllTakeFlag() override {}
    void ShowEmoji(std::int16_t, int) override {}
    void ShowAbility(std::int16_t, const AbilityData&) override {}
    void SetupAbilities(PlayerAbilities*) override {}
    void Hide() override {}
    void Show() override {}
    void SetAbilitiesState(bool) override {}
    void SetDisableAbilities(bool) override {}
    void AffectedByNitro(bool, const AbilityData&) override {}
    void AffectedBySpikes(bool, const AbilityData&) override {}
    void AffectedByEMP(bool, const AbilityData&) override {}
    void StartFilterPosList() override {}
    void ShowChatButton(bool) override {}
    void ShowFirstPlayerFinished() override {}

private:
    void OnAbilityUsed(int) {}

    // Two separate events, as in the interface, so a handler attached for emojis is never mixed up
    // with one for ability slots.
    platform::engine::Event<int> _onEmojiSent;
    platform::engine::Event<int> _onAbilitySent;
};

}  // namespace torvane
