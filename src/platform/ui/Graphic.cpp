#include "platform/ui/Graphic.h"

#include "platform/engine/core/Entity.h"
#include "platform/ui/RectTransform.h"

namespace torvane::platform::ui {

void BaseMeshEffect::SetGraphicDirty() const {
    if (auto* graphic = GetComponent<Graphic>()) graphic->SetVerticesDirty();
}

void Graphic::SetColor(engine::Color color) {
    if (color == color_) return;
    color_ = color;
    dirty_ = true;
}

void Graphic::SetAlpha(float alpha) {
    engine::Color changed = color_;
    changed.a = alpha;
    SetColor(changed);
}

RectTransform& Graphic::rectTransform() const { return RectTransform::Of(*entity()); }

const std::vector<UIVertex>& Graphic::Vertices() {
    const Rect rect = rectTransform().rect();
    if (dirty_ || !(rect == builtFor_)) {
        vertices_.clear();
        PopulateMesh(rect, vertices_);
        const std::size_t ownCount = vertices_.size();
        for (auto* effect : GetComponents<BaseMeshEffect>()) {
            if (effect->enabled()) effect->ModifyMesh(vertices_);
        }
        ownQuads_ = vertices_.size() == ownCount;
        builtFor_ = rect;
        dirty_ = false;
        ++rebuildCount_;
    }
    return vertices_;
}

void Graphic::AddQuad(std::vector<UIVertex>& vertices, const Rect& position, const Rect& uv, engine::Color32 color) {
    const auto vertex = [&](float px, float py, float u, float v) {
        UIVertex result;
        result.position = {px, py, 0.0f};
        result.color = color;
        result.uv0 = {u, v};
        vertices.push_back(result);
    };
    vertex(position.x, position.y, uv.x, uv.y);
    vertex(position.x, position.y + position.height, uv.x, uv.y + uv.height);
    vertex(position.x + position.width, position.y + position.height, uv.x + uv.width, uv.y + uv.height);
    vertex(position.x + position.width, position.y, uv.x + uv.width, uv.y);
}

}  // namespace torvane::platform::ui
