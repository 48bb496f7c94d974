#pragma once

#include "platform/engine/core/Behaviour.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Matrix4x4.h"
#include "platform/render/MeshRenderer.h"

namespace torvane::platform::render {

// On a moving object's mesh renderer: hands the object's earlier world matrix to its
// material as "_PreviousM", with "_HasLastWorldMatrix" 1 while enabled and 0 while not, so
// that its motion-vector pass adds its own motion to the camera's. Each frame after all
// per-frame work it publishes the matrix it held, then takes the one of now: the matrix
// published in a frame is the one captured two such steps earlier (the all-zero matrix in
// the first frame after the first enabling).
class DynamicObjectMotionVector final : public engine::Behaviour {
public:
    static constexpr const char* PreviousMatrixName = "_PreviousM";
    static constexpr const char* HasWorldMatrixName = "_HasLastWorldMatrix";

    // The renderer whose material reads the matrices; none: the object's own.
    engine::Ref<MeshRenderer> renderer;

protected:
    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    void Apply(float hasWorldMatrix);

    engine::Matrix4x4 _previousM = engine::Matrix4x4::Zero();
    engine::Matrix4x4 _currentM = engine::Matrix4x4::Zero();
    int _numberOfMaterials = 0;
};

}  // namespace torvane::platform::render
