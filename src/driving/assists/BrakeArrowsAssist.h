#pragma once

#include <vector>

#include "driving/assists/IBrakeArrowDrawer.h"
#include "platform/engine/core/ScriptBehaviour.h"
#include "platform/engine/math/Gradient.h"
#include "simulation/EngineTypes.h"
#include "simulation/track/TrackPoint.h"

namespace torvane {

class IDrivenCar;

// The guide arrows: a line along the ideal line around the car, green up to the braking point
// of the next curve and in the warning colour after it. Nothing in the game creates it.
class BrakeArrowsAssist : public platform::engine::ScriptBehaviour {
public:
    static constexpr int PointBudget = 30;

    // Creates the line object (width 1, turned 90 degrees about x) and the warning gradient.
    void Setup(IDrivenCar& car, IBrakeLineDrawer& drawer);
    // Rebuilds the line from behind the car to ahead of it.
    void Apply();

    const std::vector<Vector3>& Points() const { return _points; }
    const std::vector<platform::engine::Color>& Colors() const { return _colors; }

protected:
    void OnDestroy() override;

private:
    float _offset = 0.01f;          // m above the line
    float _behindDistance = 10.0f;  // m
    float _aheadDistance = 40.0f;   // m
    IDrivenCar* _car = nullptr;
    IBrakeLineDrawer* _drawer = nullptr;
    platform::engine::Gradient _warning;
    std::vector<Vector3> _points;
    std::vector<platform::engine::Color> _colors;
};

// One guide arrow at a point of the line.
class BrakeAssisArrow : public platform::engine::ScriptBehaviour {
public:
    void SetRenderer(IBrakeArrowRenderer* renderer) { _renderer = renderer; }
    // Hidden while nearly transparent, else shown in the colour.
    void SetArrowColor(platform::engine::Color color);

    platform::engine::Color CurrentColor = {1.0f, 1.0f, 1.0f, 0.0f};
    TrackPoint CurvePoint;

private:
    IBrakeArrowRenderer* _renderer = nullptr;
};

}  // namespace torvane
