#pragma once

#include "platform/engine/math/Matrix4x4.h"
#include "platform/render/Frustum.h"
#include "platform/render/Renderer.h"

namespace torvane::platform::render {

// The 3D pass of a frame: every enabled camera on an active object, lowest depth first (ties
// in creation order), clears its viewport as its flags say and draws every enabled mesh
// renderer that may be in its view; a camera carrying an enabled CustomCameraRender draws
// through it instead. Answers how many cameras drew.
int RenderScene(Renderer& renderer);

// Every enabled mesh renderer on an active object of a layer in the mask, in creation order,
// with its own property set, seen through `viewProjection`: what a scene drawn in code adds
// of the world's objects. One whose bounds lie wholly outside the view is skipped.
void DrawRenderers(Renderer& renderer, const engine::Matrix4x4& viewProjection, unsigned layerMask = ~0u);
// The same, skipping what lies outside `within` rather than outside the whole view.
void DrawRenderers(Renderer& renderer, const engine::Matrix4x4& viewProjection, unsigned layerMask, const Frustum& within);

// The motion of every enabled mesh renderer that carries a DynamicObjectMotionVector, through
// the motion-vector shader with its own "_PreviousM" and "_HasLastWorldMatrix".
void DrawMotionVectorRenderers(Renderer& renderer, const engine::Matrix4x4& viewProjection, const engine::Matrix4x4& previousViewProjection,
                               unsigned layerMask = ~0u);

}  // namespace torvane::platform::render
