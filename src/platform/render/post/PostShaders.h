#pragma once

#include "platform/render/pipeline/PassShader.h"

namespace torvane::platform::render {

// Adds the effects' shaders ("PostProcess/BloomDual", "PostProcess/DepthOfField",
// "PostProcess/HeightFog", "PostProcess/Occlusion", "PostProcess/MotionBlur") and the
// camera-motion shader of the motion vectors. Every pass that reads the depth takes the
// camera's as "_CameraDepthTexture" (window depth 0..1) with "_CameraNear" and "_CameraFar".
void AddPostStackShaders(ShaderLibrary& shaders);

}  // namespace torvane::platform::render
