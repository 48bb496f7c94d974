#pragma once

namespace torvane::platform::render {

// Quality switches the whole client shares.
struct QualitySettings {
    // Lights drawn per pixel; the rest would be drawn per vertex.
    static inline int pixelLightCount = 4;
};

}  // namespace torvane::platform::render
