/*
 * Turns a saved assist level into calibration data while shielding callers from incomplete
 * configuration. Each public method first asks Configured for an entry that has levels, and only
 * then reads the preferences or the config. The level itself is handed on as given, so callers
 * normally pass what SavedLevel returned.
 */
#include "driving/assists/AssistCalibrations.h"

#include "foundation/core/Logger.h"

namespace torvane {

const AssistEntryConfigData* AssistCalibrations::Configured(Assist assist) const {
    const auto& data = _config.Data();
    const AssistEntryConfigData* entry = nullptr;
    if (data) {
        // An assist value without a case leaves the entry null and so counts as not configured.
        switch (assist) {
            case Assist::Track: entry = data->_track.get(); break;
            case Assist::Brake: entry = data->_brake.get(); break;
            case Assist::GuideArrow: entry = data->_guideArrow.get(); break;
            case Assist::Steering: entry = data->_steering.get(); break;
            case Assist::HudBrake: entry = data->_hudBrake.get(); break;
        }
    }
    // Missing data, a missing entry and an empty level list all end as null here, so a non-null
    // result has at least one level.
    if (entry == nullptr || entry->Levels().empty()) return nullptr;
    return entry;
}

int AssistCalibrations::SavedLevel(Assist assist) const {
    const auto* entry = Configured(assist);
    return entry ? _preferences.GetCachedAssistLevel(*entry) : 0;
}

TrackAssistCalibration AssistCalibrations::Track(int level) const {
    if (!Configured(Assist::Track)) {
        Logger::LogWarning("[Assists] Track assist has no levels; using the default calibration");
        return {};
    }
    return _config.GetTrackAssistCalibration(level);
}

SteeringAssistCalibration AssistCalibrations::Steering(int level) const {
    if (!Configured(Assist::Steering)) {
        Logger::LogWarning("[Assists] Steering assist has no levels; using the default calibration");
        // Both parts are created explicitly, so the caller gets a complete steering calibration
        // with default values in each part.
        return {std::make_shared<AssistCleanStraightCalibration>(), std::make_shared<AssistCurveSteeringCalibration>()};
    }
    return _config.GetSteeringAssistCalibration(level);
}

BrakeAssistCalibration AssistCalibrations::Brake(int level) const {
    if (!Configured(Assist::Brake)) {
        Logger::LogWarning("[Assists] Brake assist has no levels; using the default calibration");
        return {};
    }
    return _config.GetBrakeAssistCalibration(level);
}

}  // namespace torvane
