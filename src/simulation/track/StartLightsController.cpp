/*
 * Runs a start-light countdown as a routine that advances by the frame time and switches scene
 * objects on and off. StartCountDown checks the light references first, because the routine
 * indexes the red lights without a check of its own. Once the countdown ends, the same routine
 * keeps running to time the green light.
 */
#include "simulation/track/StartLightsController.h"

#include <cmath>

#include "foundation/core/Logger.h"
#include "platform/engine/core/CloneMap.h"
#include "platform/engine/core/Time.h"

namespace torvane {

using platform::engine::NextFrame;
using platform::engine::Routine;
using platform::engine::Time;

namespace {

constexpr int kRedLights = 3;
constexpr float kGreenLightTime = 5.0f;

}  // namespace

void StartLightsController::StartCountDown(float time) {
    // More than three reds are accepted: the countdown lights only the first three, but switches
    // all of them off at the end.
    if (_redLights.size() < static_cast<std::size_t>(kRedLights) || !_greenLights) {
        Logger::LogError("[StartLights] {0} needs three red lights and a green one", name());
        return;
    }
    StartRoutine(CountDown(time));
}

// Each reference is replaced by what the map returns for it; otherwise a clone would keep the
// references copied from its source.
void StartLightsController::OnCloned(const platform::engine::CloneMap& map) {
    for (auto& light : _redLights) light = map.Map(light);
    _greenLights = map.Map(_greenLights);
}

void StartLightsController::SetRed(std::size_t index, bool active) {
    if (auto* light = _redLights[index].Get()) light->SetActive(active);
}

void StartLightsController::SetGreen(bool active) {
    if (auto* light = _greenLights.Get()) light->SetActive(active);
}

Routine StartLightsController::CountDown(float timer) {
    float countDownTimer = timer;
    float countFadeTimer = 0.0f;
    const float activateViewOn = 3.0f;
    int countDownBeep = kRedLights;
    const int countBeep = kRedLights;
    while (countDownTimer >= 0.0f) {
        countDownTimer -= Time::deltaTime();
        if (countDownTimer < activateViewOn) {
            // The next whole second has come: that many red lights are on.
            if (static_cast<float>(countDownBeep) == std::ceil(countDownTimer) && countDownBeep >= 1) {
                // With three beeps left this lights red 0, with two left reds 1 and 0, with one
                // left reds 2, 1 and 0. Lowering the counter afterwards makes each step fire once,
                // not on every frame of that second.
                for (int i = countBeep - countDownBeep; i >= 0; --i) SetRed(static_cast<std::size_t>(i), true);
                --countDownBeep;
            }
            if (countDownTimer <= 0.0f) {
                // A timer of exactly zero would pass the loop condition again, so it is forced
                // below zero to end the countdown after this frame.
                countDownTimer = -1.0f;
                for (std::size_t i = _redLights.size(); i-- > 0;) SetRed(i, false);
                SetGreen(true);
            }
        }
        co_await NextFrame();
    }
    while (countFadeTimer < kGreenLightTime) {
        countFadeTimer += Time::deltaTime();
        if (countFadeTimer >= kGreenLightTime) SetGreen(false);
        co_await NextFrame();
    }
}

}  // namespace torvane
