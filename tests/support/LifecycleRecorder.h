/*
 * Turns engine callbacks into strings in a list that a test compares afterwards. Several recorders
 * can share one list, which then shows the order of calls across objects, with the label telling
 * them apart. For example, label "A" yields "A.Awake", then "A.OnEnable" if the engine calls them
 * in that order.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/engine/core/ScriptBehaviour.h"

namespace torvane::testing {

// A behaviour that writes "<label>.<call>" into a shared list for every engine call it gets.
class LifecycleRecorder : public platform::engine::ScriptBehaviour {
public:
    LifecycleRecorder() = default;
    LifecycleRecorder(std::vector<std::string>& into, std::string as) : calls(&into), label(std::move(as)) {}

    // Not owned: the list must outlive the recorder's last callback, OnDestroy included. While
    // null, calls are dropped.
    std::vector<std::string>* calls = nullptr;
    std::string label = "R";

protected:
    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void FixedUpdate() override { Record("FixedUpdate"); }
    void Update() override { Record("Update"); }
    void LateUpdate() override { Record("LateUpdate"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }
    void OnApplicationFocus(bool hasFocus) override { Record(hasFocus ? "Focus(true)" : "Focus(false)"); }
    void OnApplicationPause(bool paused) override { Record(paused ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationQuit() override { Record("Quit"); }

private:
    void Record(const char* call) {
        if (calls) {
            calls->push_back(label + "." + call);
        }
    }
};

}  // namespace torvane::testing
