#pragma once

#include "config/driving/AssistConfig.h"
#include "driving/assists/AssistPreferences.h"

namespace torvane {

// The level an assist is set up with and the calibration of that level. An assist whose entry
// is missing or has no levels is off and gets the record defaults, with a warning, instead of
// failing the car's set-up.
class AssistCalibrations {
public:
    AssistCalibrations(const AssistConfig& config, const IAssistPreferences& preferences) : _config(config), _preferences(preferences) {}

    int SavedLevel(Assist assist) const;

    TrackAssistCalibration Track(int level) const;
    SteeringAssistCalibration Steering(int level) const;
    BrakeAssistCalibration Brake(int level) const;

private:
    // The entry when it has a level to read, none otherwise.
    const AssistEntryConfigData* Configured(Assist assist) const;

    const AssistConfig& _config;
    const IAssistPreferences& _preferences;
};

}  // namespace torvane
