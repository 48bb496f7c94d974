#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/engine/core/Behaviour.h"
#include "platform/engine/core/Event.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/math/Vector4.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraPipeline.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTarget.h"

namespace torvane::platform::render {

// A flat reflective surface (its object's up is the normal). Before the pipeline renders an
// eligible camera, it renders the scene once more from that camera mirrored in the surface's
// plane into a square target, and hands the target to the surface's material as
// "_ReflectionTex" (sampled in screen space: see SurfaceShader). Orthographic, preview and
// reflection cameras get no reflection, and no reflection renders inside another. What it
// made (the target, a camera per source camera) goes with it when it is destroyed.
class MirrorReflection final : public engine::Behaviour {
public:
    bool m_DisablePixelLights = true;
    int m_TextureSize = 256;
    float m_ClipPlaneOffset = 0.07f;
    unsigned m_ReflectLayers = ~0u;

    void RenderReflection(CameraPipeline& context, Camera& cam);

    // The reflection about plane (a, b, c, d) with a unit normal.
    static engine::Matrix4x4 CalculateReflectionMatrix(engine::Vector4 plane);
    // The projection with its near plane replaced by `clipPlane` (camera space), so that
    // nothing behind the plane draws.
    static engine::Matrix4x4 CalculateObliqueMatrix(const engine::Matrix4x4& projection, engine::Vector4 clipPlane);
    engine::Vector4 CameraSpacePlane(const Camera& cam, engine::Vector3 pos, engine::Vector3 normal, float sideSign) const;

    // The surface's own picture mixed with the reflection by "_Reflectivity" (0..1).
    static std::shared_ptr<const Shader> SurfaceShader();

    const std::shared_ptr<RenderTarget>& reflectionTexture() const { return m_ReflectionTexture; }
    // The reflection camera made for that source camera; none yet.
    Camera* ReflectionCameraFor(const Camera& source) const;
    int reflectionCameraCount() const { return static_cast<int>(m_ReflectionCameras.size()); }

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Camera* CreateMirrorObjects(Camera& currentCamera);
    static void UpdateCameraModes(const Camera& src, Camera* dest);
    void ReleaseMirrorObjects();

    std::unordered_map<int, engine::Ref<Camera>> m_ReflectionCameras;
    std::shared_ptr<RenderTarget> m_ReflectionTexture;
    int m_OldReflectionTextureSize = 0;
    engine::Ref<MeshRenderer> m_Rend;
    engine::Event<CameraPipeline&, Camera&>::Subscription _subscription = 0;
    static inline bool s_InsideRendering = false;
};

}  // namespace torvane::platform::render
