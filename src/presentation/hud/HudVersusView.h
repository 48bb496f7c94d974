#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/Event.h"
#include "presentation/cameras/GameplayCameraType.h"
#include "presentation/hud/ARaceTag.h"
#include "presentation/hud/HudVersusModel.h"
#include "views/AView.h"

namespace torvane {

namespace platform::ui {
class Canvas;
class Text;
}  // namespace platform::ui

class AbilityData;
class ICamera;
class NitroBar;
class NitroButton;
class PlayerAbilities;
class PositionTag;

// The part of the race screen about the other racers and the abilities: the player's place,
// a tag per racer, the position list, the icons racers send, the energy bar and the ability
// buttons, the emoji panel and the race-ends-in countdown. Its timers advance in Tick, once a
// frame, while the view is on screen.
class HudVersusView final : public views::AView<HudVersusModel> {
public:
    static constexpr std::string_view kClassName = "HudVersusView";
    static constexpr float kIconSeconds = 3.0f;
    static constexpr float kRaceEndsInSeconds = 10.0f;
    static constexpr float kRaceEndsInDisplaySeconds = 7.0f;

    struct LocalizationKeys {
        std::string TimeIsUp = "hud.time_is_up";
    };
    struct EmojiTimer {
        int emojiId = 0;
        float timer = 0.0f;
    };
    struct AbilityTimer {
        // The ability's icon while it is being used.
        std::string activatingIcon;
        float timer = 0.0f;
    };
    // Makes a racer's tag under the canvas (the racer-tag template).
    using TagFactory = std::function<ARaceTag*()>;

    void Setup(const HudVersusModel& model) override;
    void Present(bool wasOnScreen) override;
    void Dismiss() override;

    void SetTagFactory(TagFactory factory) { _tagFactory = std::move(factory); }
    void SetCanvas(platform::ui::Canvas* canvas) { _canvas = canvas; }

    void SetPositionText(int pos);
    void PlayerJoined(std::int16_t id, std::string_view name, int pos, ARaceTag::SpriteRef flag, platform::engine::Transform* carTransform,
                      bool localPlayer, ICamera* camera, GameplayCameraType cameraType);
    void PlayerLeft(std::int16_t id);
    void UpdateTagPos(std::int16_t id, int pos, float distanceThroughTrackCenter);
    void UpdatePosList(std::int16_t id, int pos, ARaceTag::SpriteRef flag, std::string_view playerName, bool localPlayer);
    void UpdateTakeFlag(int pos, bool enable);
    void StopAllTakeFlag();
    void ShowEmoji(std::int16_t senderClientId, int emojiId);
    void ShowAbility(std::int16_t senderClientId, const AbilityData& abilityData);
    void SetupAbilities(PlayerAbilities* playerAbilities);
    void SetAbilitiesState(bool state);
    void SetDisableAbilities(bool disable);
    void StartFilterPosList() { _filterPosList = true; }
    void ShowFirstPlayerFinished();
    void CameraChanged(ICamera* camera, GameplayCameraType type);
    void ToggleEmojiPanel();
    void Show() { AViewBase::Show(); }
    // Stops the timed effects and hides the view.
    void Hide();

    void Tick(float deltaTime);

    // The handlers of the emoji buttons, the chat button and the ability buttons.
    void SendEmoji(int index) { OnEmojiClicked.Invoke(index); }
    void ShowEmojisClicked() { OnShowEmojiClicked.Invoke(); }
    void AbilityPressed(int index);

    LocalizationKeys& localizationKeys() { return _localizationKeys; }
    NitroBar& energyBar() const { return *_energyBar; }
    NitroButton* abilityButton(int slot) const;
    PositionTag* positionRow(int pos) const;
    ARaceTag* racerTag(std::int16_t id) const;
    int racerCount() const { return static_cast<int>(_racerTags.size()); }
    bool EmojiPanelOpen() const;
    ARaceTag::SpriteRef EmojiIcon(std::int16_t id) const;
    ARaceTag::SpriteRef AbilityIcon(std::int16_t id) const;

    platform::engine::Event<int> OnEmojiClicked;
    platform::engine::Event<int> OnAbilityClicked;
    platform::engine::Event<> OnShowEmojiClicked;

protected:
    void OnAttached() override;

private:
    struct RaceEndsIn {
        float remaining = kRaceEndsInSeconds;
        float fadeTime = 0.0f;
        bool labelShown = false;
        int startedFrame = 0;
    };
    bool StepRaceEndsIn(RaceEndsIn& countdown, float deltaTime);
    bool RowShown(int pos, bool localPlayer) const;

    platform::engine::Entity* _emojisPanel = nullptr;
    platform::ui::Canvas* _canvas = nullptr;
    std::vector<PositionTag*> _posTags;
    platform::engine::Entity* _chatButton = nullptr;
    platform::ui::Text* _position = nullptr;
    LocalizationKeys _localizationKeys;
    NitroBar* _energyBar = nullptr;
    std::vector<NitroButton*> _abilityButons;
    std::vector<platform::engine::Event<int>::Subscription> _abilitySubscriptions;
    platform::ui::Text* _firstPlayerFinished = nullptr;
    platform::ui::Text* _raceEndsIn = nullptr;
    std::map<std::int16_t, ARaceTag*> _racerTags;
    std::map<std::int16_t, EmojiTimer> _emojiReceived;
    std::map<std::int16_t, AbilityTimer> _abilityUsed;
    GameCameraController* _cameraController = nullptr;
    int _localPlayerPos = 1;
    bool _filterPosList = false;
    int _activeAbilitiesCount = 0;
    TagFactory _tagFactory;
    std::vector<RaceEndsIn> _raceEndsInRoutines;
};

}  // namespace torvane
