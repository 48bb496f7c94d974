/*
 * Keeps a graphic's mesh cached between draws. Setters and mesh effects only mark it dirty; the
 * work happens in Vertices, which has the subclass fill in the quads and then lets enabled effects
 * rewrite them.
 */
#include "platform/ui/Graphic.h"

#include "platform/engine/core/Entity.h"
#include "platform/ui/RectTransform.h"

namespace torvane::platform::ui {

void BaseMeshEffect::SetGraphicDirty() const {
    if (auto* graphic = GetComponent<Graphic>()) graphic->SetVerticesDirty();
}

void Graphic::SetColor(engine::Color color) {
    // An unchanged colour keeps the cached mesh, so setting it each frame costs no rebuild.
    if (color == _color) return;
    _color = color;
    _dirty = true;
}

void Graphic::SetAlpha(float alpha) {
    engine::Color changed = _color;
    changed.a = alpha;
    SetColor(changed);
}

RectTransform& Graphic::rectTransform() const { return RectTransform::Of(*entity()); }

const std::vector<UIVertex>& Graphic::Vertices() {
    const Rect rect = rectTransform().rect();
    if (_dirty || !(rect == _builtFor)) {
        _vertices.clear();
        PopulateMesh(rect, _vertices);
        const std::size_t ownCount = _vertices.size();
        for (auto* effect : GetComponents<BaseMeshEffect>()) {
            if (effect->enabled()) effect->ModifyMesh(_vertices);
        }
        // Judged by the count alone: an effect that only shifts or tints vertices leaves quad
        // indices valid, while one turning 4 vertices into 8 does not.
        _ownQuads = _vertices.size() == ownCount;
        _builtFor = rect;
        _dirty = false;
        ++_rebuildCount;
    }
    return _vertices;
}

void Graphic::AddQuad(std::vector<UIVertex>& vertices, const Rect& position, const Rect& uv, engine::Color32 color) {
    const auto vertex = [&](float px, float py, float u, float v) {
        UIVertex result;
        result.position = {px, py, 0.0f};
        result.color = color;
        result.uv0 = {u, v};
        vertices.push_back(result);
    };
    // Corners go bottom left, top left, top right, bottom right; position and uv must keep the
    // same order.
    vertex(position.x, position.y, uv.x, uv.y);
    vertex(position.x, position.y + position.height, uv.x, uv.y + uv.height);
    vertex(position.x + position.width, position.y + position.height, uv.x + uv.width, uv.y + uv.height);
    vertex(position.x + position.width, position.y, uv.x + uv.width, uv.y);
}

}  // namespace torvane::platform::ui
