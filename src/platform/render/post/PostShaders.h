#pragma once

#include <memory>

#include "platform/render/Shader.h"
#include "platform/render/pipeline/PassShader.h"

namespace torvane::platform::render {

// Adds the effects' shaders ("PostProcess/BloomDual", "PostProcess/DepthOfField",
// "PostProcess/HeightFog", "PostProcess/Occlusion", "PostProcess/MotionBlur") and the
// camera-motion shader of the motion vectors. Every pass that reads the depth takes the
// camera's as "_CameraDepthTexture" (window depth 0..1) with "_CameraNear" and "_CameraFar".
void AddPostStackShaders(ShaderLibrary& shaders);

// The "MotionVector" pass of a moving object's mesh: its screen motion since last frame from
// "_PreviousVP" and its previous world matrix "_PreviousM" while "_HasLastWorldMatrix" is 1;
// at 0 the object moves with the world (camera motion only).
const std::shared_ptr<const Shader>& MotionVectorObjectShader();

}  // namespace torvane::platform::render
