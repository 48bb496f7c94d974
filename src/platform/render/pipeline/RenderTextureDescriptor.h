#pragma once

#include <string>

namespace torvane::platform::render {

enum class FilterMode { Point, Bilinear };

// Colour formats of the targets the passes ask for: Default is half-float RGBA, so that
// lights brighter than white survive until bloom reads them.
enum class RenderTextureFormat { Default, R8, RGHalf };

struct RenderTextureDescriptor {
    int width = 0;
    int height = 0;
    int depthBufferBits = 0;
    RenderTextureFormat colorFormat = RenderTextureFormat::Default;
    int msaaSamples = 1;

    friend bool operator==(const RenderTextureDescriptor&, const RenderTextureDescriptor&) = default;
};

// A target by name: a temporary's, or one the backend was given (the camera's colour and depth).
using RenderTargetIdentifier = std::string;

// The target bound by the last SetRenderTarget: where a blit to it draws.
inline const RenderTargetIdentifier CurrentActiveTarget = "$CurrentActive";

const char* FormatName(RenderTextureFormat format);
const char* FilterName(FilterMode filter);

}  // namespace torvane::platform::render
