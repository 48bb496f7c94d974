#pragma once

#include <memory>

#include "config/game/RubberBandData.h"
#include "config/json/JsonMapFwd.h"
#include "platform/engine/math/AnimationCurve.h"

namespace torvane {

// The catch-up tuning asset: settings and an intensity curve over 0..1. The database holds
// the authored asset; each race works on its own copy whose settings it replaces with the
// tour's.
class RubberBand {
public:
    const std::shared_ptr<const RubberBandData>& Data() const { return _data; }
    void SetData(std::shared_ptr<const RubberBandData> data) { _data = data ? std::move(data) : std::make_shared<RubberBandData>(); }
    const platform::engine::AnimationCurve& RubberBandCurve() const { return _rubberBandCurve; }

    // The curve at the gap's place between the threshold (0) and the maximum distance (1);
    // distance is the gap in metres to the car ahead.
    float GetRubberBandIntensity(float distance) const;
    float GetPlayerRubberBand(float distance) const { return 1.0f + GetRubberBandIntensity(distance) * _data->PlayerStrength(); }
    float GetAIRubberBand(float distance) const { return 1.0f + GetRubberBandIntensity(distance) * _data->AiStrength(); }

private:
    friend struct JsonMap<RubberBand>;

    std::shared_ptr<const RubberBandData> _data = std::make_shared<RubberBandData>();
    platform::engine::AnimationCurve _rubberBandCurve;
};

}  // namespace torvane
