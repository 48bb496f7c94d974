#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/Event.h"
#include "platform/engine/math/Vector3.h"
#include "presentation/hud/HudCommonModel.h"
#include "views/AView.h"

namespace torvane {

namespace platform::ui {
class Text;
}
namespace platform::audio {
class AudioSource;
}

class AssistTipController;
class Minimap;

// The part of the race screen every mode shows: speed, the three lap times, the lap counter
// and the lap tip, the start countdown with its beeps, the minimap, the waiting and finished
// panels, the assist tips and the settings and back buttons. Its timed effects (the countdown,
// the lap tips) advance in Tick, once a frame, while the view is on screen.
class HudCommonView final : public views::AView<HudCommonModel> {
public:
    static constexpr std::string_view kClassName = "HudCommonView";
    // The countdown shows its digits from this many seconds before the start.
    static constexpr float kCountdownDisplaySeconds = 3.0f;
    static constexpr float kLapTipSeconds = 2.0f;
    static constexpr float kGoBeepPitch = 0.5f;
    static constexpr const char* kBeepClip = "audio/clips/beep.wav";

    struct LocalizationKeys {
        std::string Go = "hud.go";
        std::string FinalLap = "hud.final_lap";
        std::string Lap = "hud.lap";
    };

    void Setup(const HudCommonModel& model) override;
    void Present(bool wasOnScreen) override;
    void Dismiss() override;

    // m/s in; km/h shown when useMetric.
    void SetSpeedText(float speed, bool useMetric);
    void SetTimerText(float timer);
    void SetLastLapText(float timer);
    void SetBestLapText(float timer);
    void SetLaps(int lap, int lapTotal, bool show);
    void SetTutorialHud(bool enableBack);
    void SetCountdownHud(bool enableBack);
    void SetRaceHud(bool enableBack);
    void ShowMinimap();
    void HideMinimap();
    void RecreateMinimap(std::span<const platform::engine::Vector3> points);
    void ShowLapTip(int lap, int lapTotal);
    void StartCountDown(float time, bool showAssistTip);
    void ShowFinishedPanel();
    void SetWaitingPanelState(bool state);
    void SetPlayerPosOnMinimap(float x, float y, float z);
    void SetEnemyPosOnMinimap(float x, float y, float z, int index);
    void Show() { AViewBase::Show(); }
    void Hide();

    // Advances the countdown and the lap tips by one frame.
    void Tick(float deltaTime);

    Minimap& minimap() const { return *_minimap; }
    AssistTipController& assistTips() const { return *_assistTipController; }
    LocalizationKeys& localizationKeys() { return _localizationKeys; }
    // Extra factor on the shown speed.
    float UISpeedMultiplier = 1.0f;

    platform::engine::Event<> OnConfigClicked;
    platform::engine::Event<> OnBackClicked;
    // The countdown beep (started, or restarted when playing), with the pitch it plays at.
    platform::engine::Event<float> OnBeep;

protected:
    void OnAttached() override;

private:
    struct Countdown {
        float remaining = 0.0f;
        int nextBeep = 3;
        float fadeTime = 0.0f;
        bool digitsShown = false;
        int startedFrame = 0;
    };
    struct LapTip {
        float timer = 0.0f;
        int startedFrame = 0;
    };

    // One frame of a routine; false once it has ended.
    bool StepCountdown(Countdown& countdown, float deltaTime);
    bool StepLapTip(LapTip& tip, float deltaTime);
    static void SetActive(platform::engine::Entity* object, bool active);

    platform::ui::Text* _speed = nullptr;
    platform::ui::Text* _speedShadow = nullptr;
    platform::ui::Text* _timer = nullptr;
    platform::ui::Text* _lastLap = nullptr;
    platform::ui::Text* _bestLap = nullptr;
    Minimap* _minimap = nullptr;
    platform::ui::Text* _countdown = nullptr;
    platform::ui::Text* _laps = nullptr;
    platform::engine::Entity* _lapsPanel = nullptr;
    platform::ui::Text* _lappedTip = nullptr;
    platform::engine::Entity* _settingsButton = nullptr;
    platform::engine::Entity* _backButton = nullptr;
    platform::engine::Entity* _timersPanel = nullptr;
    platform::engine::Entity* _waitingPanel = nullptr;
    platform::engine::Entity* _finishedPanel = nullptr;
    AssistTipController* _assistTipController = nullptr;
    LocalizationKeys _localizationKeys;
    float _beepPitch = 1.0f;
    platform::audio::AudioSource* _beepSource = nullptr;

    std::vector<Countdown> _countdowns;
    // Like the engine's routines, each runs its first step when started and is left be by the
    // tick of the frame it started in.
    std::vector<LapTip> _lapTips;
};

}  // namespace torvane
