#pragma once

#include <memory>
#include <vector>

#include "platform/engine/math/Vector3.h"

namespace torvane {

class AssistConfig;
class IAssistPreferences;

// What the common HUD shows when it is set up.
struct HudCommonModel {
    float Speed = 0.0f;
    float Timer = 0.0f;
    float LastLapTime = 0.0f;
    float BestLapTime = 0.0f;
    // The track's centre line.
    std::vector<platform::engine::Vector3> MinimapPoints;
    int TotalLaps = 0;
    // Circuits count laps; point-to-point tracks do not.
    bool ShowLaps = false;
    std::shared_ptr<const IAssistPreferences> TorvanePreferences;
    std::shared_ptr<const torvane::AssistConfig> AssistConfig;
};

}  // namespace torvane
