#include "simulation/track/StartLightsController.h"

#include <cmath>
#include <stdexcept>

namespace torvane {

namespace {

constexpr float kGreenLightTime = 5.0f;

}  // namespace

StartLightsController::StartLightsController(std::vector<std::shared_ptr<IStartLight>> redLights,
                                             std::shared_ptr<IStartLight> greenLight)
    : _redLights(std::move(redLights)), _greenLights(std::move(greenLight)) {
    if (_redLights.size() < 3 || _greenLights == nullptr) {
        throw std::invalid_argument("The start lights need three red lights and a green one.");
    }
    for (const auto& light : _redLights) {
        if (light == nullptr) {
            throw std::invalid_argument("The start lights need three red lights and a green one.");
        }
    }
}

void StartLightsController::StartCountDown(float time) {
    Countdown countdown;
    countdown.timer = time;
    countdown.countDownTimer = time;
    if (Step(countdown, _frameTime)) {
        _countdowns.push_back(countdown);
    }
}

void StartLightsController::Update(float frameTime) {
    _frameTime = frameTime;
    for (std::size_t i = 0; i < _countdowns.size();) {
        if (Step(_countdowns[i], frameTime)) {
            ++i;
        } else {
            _countdowns.erase(_countdowns.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

bool StartLightsController::Step(Countdown& c, float frameTime) {
    if (c.countDownTimer >= 0.0f) {
        c.countDownTimer -= frameTime;
        if (c.countDownTimer < c.activateViewOn) {
            if (static_cast<float>(c.countDownBeep) == std::ceil(c.countDownTimer) && c.countDownBeep >= 1) {
                for (int i = c.countBeep - c.countDownBeep; i >= 0; --i) {
                    _redLights[static_cast<std::size_t>(i)]->SetActive(true);
                }
                --c.countDownBeep;
            }
            if (c.countDownTimer <= 0.0f) {
                c.countDownTimer = -1.0f;
                for (auto light = _redLights.rbegin(); light != _redLights.rend(); ++light) {
                    (*light)->SetActive(false);
                }
                _greenLights->SetActive(true);
            }
        }
        return true;
    }
    if (c.countFadeTimer >= kGreenLightTime) {
        return false;
    }
    c.countFadeTimer += frameTime;
    if (c.countFadeTimer >= kGreenLightTime) {
        _greenLights->SetActive(false);
    }
    return true;
}

}  // namespace torvane
