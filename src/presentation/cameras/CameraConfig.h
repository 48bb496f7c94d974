#pragma once

#include <map>

#include "platform/engine/core/Event.h"
#include "presentation/cameras/GameplayCameraType.h"

namespace torvane {

// The per-type tuning rows the chase cameras take their distances, heights and field-of-view
// range from. The top-down camera ignores its row.
class CameraConfig {
public:
    // One row. Every setter raises OnConfigUpdated with the row when anyone listens.
    class Config {
    public:
        float Distance() const { return _distance; }  // m behind the car
        void SetDistance(float value);
        float Height() const { return _height; }  // m above the car
        void SetHeight(float value);
        float LookAtHeight() const { return _lookAtHeight; }  // m above the car's pivot
        void SetLookAtHeight(float value);
        float RotationSnapTime() const { return _rotationSnapTime; }  // s, yaw follow
        void SetRotationSnapTime(float value);
        float MinFOV() const { return _minFOV; }  // degrees at standstill
        void SetMinFOV(float value);
        float MaxFOV() const { return _maxFOV; }  // degrees at top speed
        void SetMaxFOV(float value);

    private:
        void Updated() const;

        float _distance = 14.0f;
        float _height = 21.0f;
        float _lookAtHeight = 5.0f;
        float _rotationSnapTime = 0.75f;
        float _minFOV = 60.0f;
        float _maxFOV = 70.0f;
    };

    static std::map<GameplayCameraType, Config>& Configs();
    static platform::engine::Event<const Config&>& OnConfigUpdated();

    // Replaces the table with the rows of BehindHigh, BehindLow and Fixed, in that order.
    static void Setup();
};

}  // namespace torvane
