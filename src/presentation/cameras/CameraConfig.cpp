/*
 * Holds one process-wide table of camera tuning rows and one event that announces edits to a row.
 * Every setter stores its value and then raises the event through Updated, so listeners read the
 * new value from the row they are given. Setup rebuilds the table through those same setters.
 */
#include "presentation/cameras/CameraConfig.h"

namespace torvane {

void CameraConfig::Config::Updated() const {
    if (!OnConfigUpdated().empty()) OnConfigUpdated().Invoke(*this);
}

// There is no comparison with the old value, so setting the same number again raises the event
// again; this holds for all six setters.
void CameraConfig::Config::SetDistance(float value) {
    _distance = value;
    Updated();
}
void CameraConfig::Config::SetHeight(float value) {
    _height = value;
    Updated();
}
void CameraConfig::Config::SetLookAtHeight(float value) {
    _lookAtHeight = value;
    Updated();
}
void CameraConfig::Config::SetRotationSnapTime(float value) {
    _rotationSnapTime = value;
    Updated();
}
void CameraConfig::Config::SetMinFOV(float value) {
    _minFOV = value;
    Updated();
}
void CameraConfig::Config::SetMaxFOV(float value) {
    _maxFOV = value;
    Updated();
}

std::map<GameplayCameraType, CameraConfig::Config>& CameraConfig::Configs() {
    // Built on first use, so callers do not depend on the initialisation order of globals.
    static std::map<GameplayCameraType, Config> configs;
    return configs;
}

platform::engine::Event<const CameraConfig::Config&>& CameraConfig::OnConfigUpdated() {
    static platform::engine::Event<const Config&> event;
    return event;
}

void CameraConfig::Setup() {
    struct Row {
        GameplayCameraType type;
        float distance, height, lookAtHeight, rotationSnapTime, minFov, maxFov;
    };
    static constexpr Row rows[] = {
        {GameplayCameraType::BehindHigh, 14.0f, 21.0f, 5.0f, 0.75f, 60.0f, 70.0f},
        {GameplayCameraType::BehindLow, 4.28f, 1.98f, 1.39f, 0.15f, 60.0f, 72.0f},
        {GameplayCameraType::Fixed, 5.0f, 3.0f, 2.5f, 0.3f, 90.0f, 100.0f},
    };
    Configs() = {};
    for (const Row& row : rows) {
        Config config;
        // A listener present during Setup is called six times per row, with a row still being
        // filled: BehindLow is first seen with distance 4.28 and the default height 21. That row
        // is a local, copied into the table only after the last setter, so a listener must not
        // keep its address.
        config.SetDistance(row.distance);
        config.SetHeight(row.height);
        config.SetLookAtHeight(row.lookAtHeight);
        config.SetRotationSnapTime(row.rotationSnapTime);
        config.SetMinFOV(row.minFov);
        config.SetMaxFOV(row.maxFov);
        Configs()[row.type] = config;
    }
}

}  // namespace torvane
