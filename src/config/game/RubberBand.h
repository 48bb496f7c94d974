#pragma once

#include <memory>

#include "config/game/AuthoredCurve.h"
#include "config/game/RubberBandData.h"
#include "config/json/JsonMapping.h"

namespace torvane {

// The catch-up tuning asset: settings and an intensity curve over 0..1. The database holds
// the authored asset; each race works on its own copy whose settings it replaces with the
// tour's.
class RubberBand {
public:
    const std::shared_ptr<const RubberBandData>& Data() const { return _data; }
    void SetData(std::shared_ptr<const RubberBandData> data) { _data = std::move(data); }
    const AuthoredCurve& RubberBandCurve() const { return _rubberBandCurve; }

private:
    friend struct JsonMap<RubberBand>;

    std::shared_ptr<const RubberBandData> _data = std::make_shared<RubberBandData>();
    AuthoredCurve _rubberBandCurve;
};

template <>
struct JsonMap<RubberBand> {
    static constexpr auto Fields() { return std::tuple{Field("data", &RubberBand::_data), Field("rubberBandCurve", &RubberBand::_rubberBandCurve)}; }
};

}  // namespace torvane
