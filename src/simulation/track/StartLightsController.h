#pragma once

#include <memory>
#include <vector>

namespace torvane {

// One lamp of the start gantry: a scene object that is switched on or off.
class IStartLight {
public:
    virtual ~IStartLight() = default;
    virtual void SetActive(bool active) = 0;
};

// The start-light sequence: three red lights come on one per second over the last three
// seconds, then all reds go off and green comes on for five seconds. Each start runs its own
// countdown; Update steps every running one once per rendered frame.
class StartLightsController {
public:
    // Needs at least three red lights (std::invalid_argument otherwise) and a green one.
    StartLightsController(std::vector<std::shared_ptr<IStartLight>> redLights, std::shared_ptr<IStartLight> greenLight);

    // The first step runs at once with the latest frame time.
    void StartCountDown(float time);
    void TestLights() { StartCountDown(3.0f); }
    // One rendered frame of frameTime seconds.
    void Update(float frameTime);

    int RunningCountdowns() const { return static_cast<int>(_countdowns.size()); }

private:
    struct Countdown {
        float timer = 0.0f;
        float countDownTimer = 0.0f;
        float countFadeTimer = 0.0f;
        float activateViewOn = 3.0f;
        int countDownBeep = 3;
        int countBeep = 3;
    };

    // False once the routine has ended.
    bool Step(Countdown& countdown, float frameTime);

    std::vector<std::shared_ptr<IStartLight>> _redLights;
    std::shared_ptr<IStartLight> _greenLights;
    std::vector<Countdown> _countdowns;
    float _frameTime = 0.0f;
};

}  // namespace torvane
