#pragma once

#include <span>
#include <string_view>

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace torvane {

// Draws the guide arrows' braking-zone line. The renderer gives it a line object; where
// nothing is drawn (tests, the server) the null form stands in.
class IBrakeLineDrawer {
public:
    virtual ~IBrakeLineDrawer() = default;
    virtual void Create(float width, platform::engine::Quaternion rotation) = 0;
    // One colour per point.
    virtual void SetLine(std::span<const platform::engine::Vector3> points, std::span<const platform::engine::Color> colors) = 0;
    virtual void Destroy() = 0;
};

class NullBrakeLineDrawer final : public IBrakeLineDrawer {
public:
    void Create(float, platform::engine::Quaternion) override {}
    void SetLine(std::span<const platform::engine::Vector3>, std::span<const platform::engine::Color>) override {}
    void Destroy() override {}
};

// The renderer of one guide arrow.
class IBrakeArrowRenderer {
public:
    virtual ~IBrakeArrowRenderer() = default;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetColor(std::string_view property, platform::engine::Color color) = 0;
};

class NullBrakeArrowRenderer final : public IBrakeArrowRenderer {
public:
    void SetVisible(bool) override {}
    void SetColor(std::string_view, platform::engine::Color) override {}
};

}  // namespace torvane
