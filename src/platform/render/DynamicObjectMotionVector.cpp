/*
 * Feeds a mesh renderer's property set with an earlier world matrix and a flag, using two stored
 * matrices as a short delay line.
 */
#include "platform/render/DynamicObjectMotionVector.h"

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"

namespace torvane::platform::render {

void DynamicObjectMotionVector::Awake() {
    if (renderer.Get() == nullptr) renderer = GetComponent<MeshRenderer>();
    // A mesh renderer draws with one material.
    _numberOfMaterials = renderer.Get() != nullptr ? 1 : 0;
}

void DynamicObjectMotionVector::OnEnable() {
    _currentM = transform()->localToWorldMatrix();
    Apply(1.0f);
}

void DynamicObjectMotionVector::LateUpdate() {
    if (MeshRenderer* target = renderer.Get(); target != nullptr && _numberOfMaterials > 0) {
        // Publishing comes before the shift. If enabling captures A and the next frames capture B
        // and C, the first three frames publish zero, A and B.
        target->EditPropertySet().SetMatrix(PreviousMatrixName, _previousM);
    }
    _previousM = _currentM;
    Apply(1.0f);
    _currentM = transform()->localToWorldMatrix();
}

// The last matrix stays in the property set; only the flag tells the shader not to use it.
void DynamicObjectMotionVector::OnDisable() { Apply(0.0f); }

void DynamicObjectMotionVector::Apply(float hasWorldMatrix) {
    MeshRenderer* target = renderer.Get();
    if (target == nullptr) return;
    for (int index = 0; index < _numberOfMaterials; ++index) target->EditPropertySet().SetFloat(HasWorldMatrixName, hasWorldMatrix);
}

}  // namespace torvane::platform::render
