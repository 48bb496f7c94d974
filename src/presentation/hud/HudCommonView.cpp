/*
 * Binds the race HUD's widgets by name, writes values into them and runs its timed effects.
 * OnAttached has to come first, since the other methods use the widgets, minimap and assist
 * controller it stores. Setup then fills in the starting values, and the HUD setters switch panels
 * for tutorial, countdown and race. StartCountDown and ShowLapTip each run one step at once and
 * queue the effect if it has more to do; Tick carries queued effects on from the next frame, and
 * Hide drops them.
 */
#include "presentation/hud/HudCommonView.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Debug.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/math/MathHelpers.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/hud/AssistTipController.h"
#include "presentation/hud/HudText.h"
#include "presentation/hud/Minimap.h"
#include "presentation/hud/MinimapLine.h"

namespace torvane {

using platform::engine::Color;
using platform::engine::Entity;
using platform::engine::Time;
using platform::engine::Vector3;
using platform::ui::RectTransform;
using platform::ui::Text;

namespace {

// Dots are looked up as _minimapEnemy0 to _minimapEnemy6, so raising this needs matching objects
// in the layout.
constexpr int kMinimapEnemyDots = 7;
constexpr float kMinimapSize = 180.0f;

}  // namespace

void HudCommonView::OnAttached() {
    const auto& ui = instance();
    _speed = &ui.Get<Text>("_speed");
    _speedShadow = &ui.Get<Text>("_speedShadow");
    _timer = &ui.Get<Text>("_timer");
    _lastLap = &ui.Get<Text>("_lastLap");
    _bestLap = &ui.Get<Text>("_bestLap");
    _countdown = &ui.Get<Text>("_countdown");
    _laps = &ui.Get<Text>("_laps");
    _lapsPanel = &ui.Object("_lapsPanel");
    _lappedTip = &ui.Get<Text>("_lappedTip");
    _settingsButton = &ui.Object("_settingsButton");
    _backButton = &ui.Object("_backButton");
    _timersPanel = &ui.Object("_timersPanel");
    _waitingPanel = &ui.Object("_waitingPanel");
    _finishedPanel = &ui.Object("_finishedPanel");
    _beepSource = entity()->AddComponent<platform::audio::AudioSource>();
    std::string clipError;
    _beepSource->clip = platform::audio::AudioClip::Load(kBeepClip, clipError);
    // A missing clip only costs the sound: the countdown still runs and OnBeep still fires.
    if (!_beepSource->clip) platform::engine::Debug::LogWarning("HUD: the countdown is silent: " + clipError);

    Entity& minimapObject = ui.Object("_minimap");
    _minimap = minimapObject.AddComponent<Minimap>();
    Minimap::Parts parts;
    parts.line = ui.Object("_minimapLine").AddComponent<MinimapLine>();
    parts.line->SetColor(Color(0.92f, 0.94f, 0.97f, 0.9f));
    parts.line->SetWidth(5.0f);
    parts.playerCar = &RectTransform::Of(ui.Object("_minimapPlayer"));
    for (int i = 0; i < kMinimapEnemyDots; ++i)
        parts.enemyCars.push_back(&RectTransform::Of(ui.Object("_minimapEnemy" + std::to_string(i))));
    parts.finishLine = &RectTransform::Of(ui.Object("_minimapFinish"));
    _minimap->Bind(std::move(parts));
    _minimap->SetMiniMapSize(kMinimapSize);

    Entity& assistPanel = ui.Object("_assistTips");
    _assistTipController = assistPanel.AddComponent<AssistTipController>();
    std::vector<AssistTipController::AssistTip> rows;
    for (const auto& [assist, name] : EnumNames<Assist>::Members) {
        const std::string reference = "_assist" + std::string(name);
        // An assist gets a row only if the layout has an entry named after it, so a layout can
        // leave assists out.
        if (ui.Has(reference)) rows.push_back({assist, &ui.Get<Text>(reference)});
    }
    _assistTipController->Bind(std::move(rows), &ui.Object("_assistTipsPanel"));

    OnClick("_settingsButton", [this] { OnConfigClicked.Invoke(); });
    OnClick("_backButton", [this] { OnBackClicked.Invoke(); });
}

void HudCommonView::Setup(const HudCommonModel& model) {
    SetTimerText(model.Timer);
    SetLastLapText(model.LastLapTime);
    SetBestLapText(model.BestLapTime);
    SetLaps(0, model.TotalLaps, model.ShowLaps);
    _minimap->CreateMinimap(model.MinimapPoints);
    // The waiting panel stays up until a countdown shows its first digit.
    SetWaitingPanelState(true);
    // Without both the config and the saved preferences the assist rows keep their text.
    if (model.AssistConfig && model.TorvanePreferences) _assistTipController->Setup(*model.AssistConfig, *model.TorvanePreferences);
}

void HudCommonView::Present(bool) { Show(); }

void HudCommonView::Dismiss() { Hide(); }

void HudCommonView::Hide() {
    // Deactivating the view ends its routines, as the engine's would.
    _countdowns.clear();
    _lapTips.clear();
    AViewBase::Hide();
}

void HudCommonView::SetSpeedText(float speed, bool useMetric) {
    // Metres per second times 3.6 is km/h: 50 gives 180 before UISpeedMultiplier is applied.
    const std::string text = HudText::WholeNumber(speed * (useMetric ? 3.6f : 1.0f) * UISpeedMultiplier);
    _speed->SetText(text);
    _speedShadow->SetText(text);
}

void HudCommonView::SetTimerText(float timer) { _timer->SetText(HudText::RaceTime(timer)); }
void HudCommonView::SetLastLapText(float timer) { _lastLap->SetText(HudText::RaceTime(timer)); }
void HudCommonView::SetBestLapText(float timer) { _bestLap->SetText(HudText::RaceTime(timer)); }

void HudCommonView::SetLaps(int lap, int lapTotal, bool show) {
    SetActive(_lapsPanel, show);
    _laps->SetText(std::to_string(lap) + "/" + std::to_string(lapTotal));
}

void HudCommonView::SetTutorialHud(bool enableBack) {
    SetActive(_timersPanel, false);
    SetActive(_backButton, enableBack);
    // In the tutorial the settings button follows enableBack; the countdown and race layouts show
    // it regardless.
    SetActive(_settingsButton, enableBack);
    ShowMinimap();
    SetActive(_lapsPanel, false);
}

void HudCommonView::SetCountdownHud(bool enableBack) {
    SetActive(_timersPanel, false);
    SetActive(_backButton, enableBack);
    SetActive(_settingsButton, true);
    ShowMinimap();
    SetActive(_lapsPanel, false);
}

void HudCommonView::SetRaceHud(bool enableBack) {
    SetActive(_timersPanel, true);
    SetActive(_backButton, enableBack);
    SetActive(_settingsButton, true);
    ShowMinimap();
    SetActive(_lapsPanel, true);
    // Does nothing unless a countdown has unfolded the tips before.
    _assistTipController->PlayFoldAnimation();
}

void HudCommonView::ShowMinimap() { SetActive(_minimap->entity(), true); }
void HudCommonView::HideMinimap() { SetActive(_minimap->entity(), false); }
void HudCommonView::RecreateMinimap(std::span<const Vector3> points) { _minimap->CreateMinimap(points); }

void HudCommonView::ShowLapTip(int lap, int lapTotal) {
    const std::string finalLap = HudText::Localise(_localizationKeys.FinalLap);
    const std::string lapWord = HudText::Localise(_localizationKeys.Lap);
    // lap counts from zero: with three laps, 2 is the final lap and 1 reads 2 / 3.
    if (lap == lapTotal - 1) {
        _lappedTip->SetText(finalLap);
    } else {
        _lappedTip->SetText("<size=-20>" + lapWord + "</size>\n" + std::to_string(lap + 1) + " / " + std::to_string(lapTotal));
    }
    SetActive(_lappedTip->entity(), true);
    _lappedTip->SetColor(Color::White());
    LapTip tip{kLapTipSeconds, Time::frameCount()};
    if (StepLapTip(tip, Time::deltaTime())) _lapTips.push_back(tip);
}

bool HudCommonView::StepLapTip(LapTip& tip, float deltaTime) {
    // The negated test also ends the tip when the timer is not a number.
    if (!(tip.timer > 0.0f)) {
        SetActive(_lappedTip->entity(), false);
        return false;
    }
    tip.timer -= deltaTime;
    // Clamping keeps the tip opaque while more than a second is left: of its two seconds, the
    // second one is the fade.
    _lappedTip->SetAlpha(platform::engine::MathHelpers::Clamp01(tip.timer));
    return true;
}

void HudCommonView::StartCountDown(float time, bool showAssistTip) {
    if (showAssistTip) _assistTipController->PlayUnfoldAnimation();
    Countdown countdown;
    // A time that is no number shows no countdown, as a negative one does.
    countdown.remaining = std::isfinite(time) ? time : -1.0f;
    countdown.startedFrame = Time::frameCount();
    // The first step runs now, so digits can appear in the starting frame; a countdown that has
    // already ended is not queued.
    if (StepCountdown(countdown, Time::deltaTime())) _countdowns.push_back(countdown);
}

// Two phases share one routine: while remaining is zero or more it counts down, and once it is
// negative the text fades over one second. A countdown started with a negative time goes straight
// to the fade, so it shows no digits and plays no beep.
bool HudCommonView::StepCountdown(Countdown& countdown, float deltaTime) {
    if (countdown.remaining >= 0.0f) {
        countdown.remaining -= deltaTime;
        if (countdown.remaining < kCountdownDisplaySeconds) {
            if (!countdown.digitsShown) {
                countdown.digitsShown = true;
                SetWaitingPanelState(false);
                SetActive(_countdown->entity(), true);
            }
            // Rounding up shows 3 for 2.98 and 1 for 0.2, so a digit stays for its whole second.
            const int digit = static_cast<int>(std::ceil(countdown.remaining));
            bool beep = false;
            // nextBeep drops as soon as its digit has sounded, so the frames that still show that
            // digit stay quiet.
            if (digit == countdown.nextBeep) {
                beep = true;
                --countdown.nextBeep;
            }
            _countdown->SetText(std::to_string(digit));
            if (countdown.remaining <= 0.0f) {
                // Minus one moves the next step into the fade; the Go text replaces the number
                // that was just written.
                countdown.remaining = -1.0f;
                _countdown->SetText(HudText::Localise(_localizationKeys.Go));
                // Go restarts the beep, also one the digit started in this frame.
                _beepPitch = kGoBeepPitch;
                beep = true;
            }
            if (beep) {
                _beepSource->SetPitch(_beepPitch);
                _beepSource->Play();
                OnBeep.Invoke(_beepPitch);
            }
        }
        return true;
    }
    countdown.fadeTime += deltaTime;
    _countdown->SetAlpha(1.0f - countdown.fadeTime);
    if (countdown.fadeTime >= 1.0f) {
        SetActive(_countdown->entity(), false);
        return false;
    }
    return true;
}

void HudCommonView::ShowFinishedPanel() { SetActive(_finishedPanel, true); }
void HudCommonView::SetWaitingPanelState(bool state) { SetActive(_waitingPanel, state); }
void HudCommonView::SetPlayerPosOnMinimap(float x, float y, float z) { _minimap->SetPlayerPos({x, y, z}); }
void HudCommonView::SetEnemyPosOnMinimap(float x, float y, float z, int index) { _minimap->SetEnemyPos({x, y, z}, index); }

void HudCommonView::Tick(float deltaTime) {
    // While the view is inactive in the hierarchy, queued effects keep their remaining time.
    if (!entity()->activeInHierarchy()) return;
    const int frame = Time::frameCount();
    const auto step = [&](auto& routines, auto stepOne) {
        // An effect started in this frame has already taken its first step, so it is skipped;
        // otherwise it would lose this frame's time twice. The others step once and are erased
        // when the step returns false.
        std::erase_if(routines, [&](auto& routine) { return routine.startedFrame != frame && !stepOne(routine); });
    };
    step(_countdowns, [&](Countdown& c) { return StepCountdown(c, deltaTime); });
    step(_lapTips, [&](LapTip& t) { return StepLapTip(t, deltaTime); });
}

void HudCommonView::SetActive(Entity* object, bool active) {
    if (object != nullptr) object->SetActive(active);
}

}  // namespace torvane
