/*
 * Declares what race code can ask of the versus HUD and the two events through which the HUD
 * reports the player's input. The interface holds no state of its own. A racer is introduced by
 * PlayerJoined under an id, and the calls that move its tag, refresh its list row or remove it
 * carry an id of the same type.
 */
#pragma once

#include <cstdint>
#include <string_view>

#include "foundation/core/UniqueId.h"
#include "platform/engine/core/Event.h"

namespace torvane {

namespace views {
class IScreenContext;
}

namespace platform::engine {
class Transform;
}

// Forward declarations are enough here because these types appear below only as pointers or
// references; code that looks inside them needs their own headers.
class AbilityData;
class GameCameraController;
class PlayerAbilities;

// The versus HUD: racer tags, the position list, emojis and abilities.
class IHudVersusController {
public:
    // Virtual, so that deleting an implementation through a pointer to this interface runs its own
    // destructor.
    virtual ~IHudVersusController() = default;

    virtual void Setup(views::IScreenContext& screenContext, bool online, GameCameraController* cameraController) = 0;
    // (emoji id)
    virtual platform::engine::Event<int>& OnEmojiSent() = 0;
    // (ability slot)
    virtual platform::engine::Event<int>& OnAbilitySent() = 0;
    virtual void SetPositionText(int pos) = 0;
    // The name comes as a view, so an implementation that keeps it beyond the call has to copy the
    // characters.
    virtual void PlayerJoined(std::int16_t id, std::string_view name, int pos, const UniqueId& flagId,
                              platform::engine::Transform* carTransform, bool localPlayer) = 0;
    virtual void PlayerLeft(std::int16_t id) = 0;
    // Metres along the centre line from the local car, negative behind.
    virtual void UpdateTagPos(std::int16_t id, int pos, float distanceThroughTrackCenter) = 0;
    virtual void UpdatePosList(std::int16_t id, int pos, const UniqueId& flagId, std::string_view playerName, bool localPlayer) = 0;
    virtual void UpdateTakeFlag(int pos, bool enable) = 0;
    virtual void StopAllTakeFlag() = 0;
    virtual void ShowEmoji(std::int16_t senderClientId, int emojiId) = 0;
    virtual void ShowAbility(std::int16_t senderClientId, const AbilityData& abilityData) = 0;
    virtual void SetupAbilities(PlayerAbilities* playerAbilities) = 0;
    virtual void Hide() = 0;
    virtual void Show() = 0;
    virtual void SetAbilitiesState(bool state) = 0;
    virtual void SetDisableAbilities(bool disable) = 0;
    virtual void AffectedByNitro(bool state, const AbilityData& abilityData) = 0;
    virtual void AffectedBySpikes(bool state, const AbilityData& abilityData) = 0;
    virtual void AffectedByEMP(bool state, const AbilityData& abilityData) = 0;
    virtual void StartFilterPosList() = 0;
    virtual void ShowChatButton(bool online) = 0;
    virtual void ShowFirstPlayerFinished() = 0;
};

}  // namespace torvane
