/*
 * Start prepares a private material and dirties the graphic; the rebuild that follows fills in uv1
 * and the extent. `_material` links the two: while it is null, a rebuild writes only uv1. The
 * settings are read once, in Start, so later changes to the fields do not reach the material.
 */
#include "views/effects/SetUpHighlightAnimation.h"

#include <algorithm>

#include "platform/engine/core/Entity.h"

namespace torvane::views {

using platform::engine::Vector4;

// `_material` is left out and starts null. `_graphic` still names the original's graphic until
// OnCloned maps it or Start looks it up.
SetUpHighlightAnimation::SetUpHighlightAnimation(const SetUpHighlightAnimation& other)
    : BaseMeshEffect(other),
      _highlightAnimation(other._highlightAnimation),
      _direction(other._direction),
      _color(other._color),
      _width(other._width),
      _cicleTime(other._cicleTime),
      _timeStep(other._timeStep),
      _fadeOnBothSides(other._fadeOnBothSides),
      _graphic(other._graphic) {}

void SetUpHighlightAnimation::Start() {
    _graphic = GetComponent<platform::ui::Graphic>();
    if (!_graphic || !_highlightAnimation) return;
    _material = std::make_shared<platform::render::Material>(*_highlightAnimation);
    // z carries the fade flag: -1 for both sides, 0 otherwise.
    _material->SetVector("_Direction", Vector4(_direction.x, _direction.y, _fadeOnBothSides ? -1.0f : 0.0f, 0.0f));
    _material->SetColor("_Color", _color);
    _material->SetFloat("_Width", _width);
    _material->SetFloat("_CicleTime", _cicleTime);
    _material->SetFloat("_TimeStep", _timeStep);
    _graphic->SetMaterial(_material);
    // A mesh built before now gave no extent to the new material.
    _graphic->SetVerticesDirty();
}

void SetUpHighlightAnimation::RemoveAnimation() {
    if (auto* graphic = _graphic.Get()) graphic->SetMaterial(nullptr);
}

void SetUpHighlightAnimation::ModifyMesh(std::vector<platform::ui::UIVertex>& vertices) {
    if (vertices.empty()) return;
    // x and y hold the minimum, z and w the maximum: a quad from (-50, -20) to (50, 20) gives
    // (-50, -20, 50, 20).
    Vector4 bounds(vertices[0].position.x, vertices[0].position.y, vertices[0].position.x, vertices[0].position.y);
    for (auto& vertex : vertices) {
        vertex.uv1 = {vertex.position.x, vertex.position.y};
        bounds.x = std::min(bounds.x, vertex.position.x);
        bounds.y = std::min(bounds.y, vertex.position.y);
        bounds.z = std::max(bounds.z, vertex.position.x);
        bounds.w = std::max(bounds.w, vertex.position.y);
    }
    if (_material) _material->SetVector("_Bounds", bounds);
}

}  // namespace torvane::views
