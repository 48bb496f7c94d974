#pragma once

#include "config/driving/AssistConfig.h"
#include "platform/engine/core/ScriptBehaviour.h"
#include "simulation/EngineTypes.h"

namespace torvane {

class IDrivenCar;

// Pulls the player's steering toward the track: toward the centre line's direction near the
// line, increasingly toward a point on it farther off. The pull grows with the distance from
// the ideal line; near curves it weakens when the car is already on the curve's inside.
class TrackAssist : public platform::engine::ScriptBehaviour {
public:
    struct AssistCurve {
        float centerBlend = 0.0f;  // blend from the line's direction toward the centre point
        float idealBlend = 0.0f;
        float centerDistance = 0.0f;  // distance factor to the centre line, capped
        float idealDistance = 0.0f;   // distance factor to the ideal line, capped
    };

    // Distance within which a curve ahead starts its handling.
    static constexpr float CurveHandlingDistance = 10.0f;

    void UpdateConfig(const TrackAssistCalibration& data) { _data = data; }
    const TrackAssistCalibration& Data() const { return _data; }
    // The assisted steering angle in degrees.
    float Apply(float steeringAngle);

    static AssistCurve ComputeAssistCurve(Vector3 position, Vector3 trackCenter, Vector3 idealCenter, float trackWidth, float assistPow,
                                          float maxCenter, float maxIdeal);
    static float ComputeAssistInfluence(float distanceToIdealFactor, float influencePow, float influenceBase, float assistStrength);

    // Tests and hosts whose car is not a component of the same object set it directly.
    void SetCar(IDrivenCar* car) { _car = car; }

protected:
    void Awake() override;

private:
    TrackAssistCalibration _data;
    float _curveDir = 1.0f;
    bool _inCurve = false;
    IDrivenCar* _car = nullptr;
};

}  // namespace torvane
