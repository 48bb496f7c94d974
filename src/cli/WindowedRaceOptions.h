#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/driving/ControlType.h"

namespace torvane {

// What `torvane --race NAME` without --headless is asked to play.
struct WindowedRaceOptions {
    std::string race;
    // A track's id or its title.
    std::optional<std::string> track;
    std::optional<int> laps;
    // None: the device's saved scheme.
    std::optional<ControlType> controls;
    bool autopilot = false;
    // The racers' badges float over the cars in the world instead of sitting on the HUD.
    bool worldTags = false;
    std::uint32_t seed = 1;
    // Offscreen: the frame at this race time goes into the file, and the autopilot drives.
    std::optional<std::filesystem::path> screenshot;
    // The screenshot's phase ("preview", "race", "end") and the seconds into it (in the race:
    // its race time).
    std::string phase = "race";
    double at = 0.0;
    int width = 1280;
    int height = 720;
    // The picture's quality level ("low", "medium", "high"): which effects the scene keeps.
    std::string quality = "high";
    // The full-screen effects allowed to run, by their settings' names ("BloomDual", ...);
    // none: every one the scene turns on.
    std::optional<std::vector<std::string>> effects;
    // Offscreen: the screenshot frame's list of render passes goes into this file.
    std::optional<std::filesystem::path> renderLog;

    // None, with why in error, for a command line that is not a windowed race's.
    static std::optional<WindowedRaceOptions> Parse(const std::vector<std::string>& arguments, std::string& error);
    static std::string Usage();
};

}  // namespace torvane
