#include "platform/ui/WorldText.h"

#include <vector>

#include "platform/engine/core/Entity.h"

namespace torvane::platform::ui {

void WorldText::Awake() {
    render::MeshRenderer* renderer = entity()->GetComponent<render::MeshRenderer>();
    if (renderer == nullptr) renderer = entity()->AddComponent<render::MeshRenderer>();
    renderer_ = renderer;
    renderer->mesh = mesh_;
    if (font_) renderer->material.SetMainTexture(font_->texture());
    Rebuild();
}

void WorldText::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    Rebuild();
}

void WorldText::SetColor(engine::Color color) {
    if (color == style_.color) return;
    style_.color = color;
    Rebuild();
}

void WorldText::SetStyle(const TextStyle& style) {
    style_ = style;
    Rebuild();
}

void WorldText::SetSize(engine::Vector2 size, float unitSize) {
    size_ = size;
    unitSize_ = unitSize;
    Rebuild();
}

void WorldText::Rebuild() {
    mesh_->Clear();
    if (!font_ || text_.empty()) return;
    layout_.Layout(*font_, text_, style_, Rect{-size_.x * 0.5f, -size_.y * 0.5f, size_.x, size_.y});
    std::vector<engine::Vector3> positions;
    std::vector<engine::Vector2> uvs;
    std::vector<engine::Color32> colors;
    std::vector<std::uint32_t> indices;
    for (const TextLayout::Quad& quad : layout_.quads()) {
        if (quad.sprite) continue;
        const auto first = static_cast<std::uint32_t>(positions.size());
        const Rect& p = quad.position;
        const Rect& uv = quad.uv;
        positions.insert(positions.end(), {{p.x * unitSize_, p.y * unitSize_, 0.0f},
                                           {p.x * unitSize_, (p.y + p.height) * unitSize_, 0.0f},
                                           {(p.x + p.width) * unitSize_, (p.y + p.height) * unitSize_, 0.0f},
                                           {(p.x + p.width) * unitSize_, p.y * unitSize_, 0.0f}});
        uvs.insert(uvs.end(), {{uv.x, uv.y}, {uv.x, uv.y + uv.height}, {uv.x + uv.width, uv.y + uv.height}, {uv.x + uv.width, uv.y}});
        colors.insert(colors.end(), 4, quad.color);
        indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
    mesh_->SetPositions(std::move(positions));
    mesh_->SetUvs(std::move(uvs));
    mesh_->SetColors(std::move(colors));
    mesh_->SetIndices(std::move(indices));
}

}  // namespace torvane::platform::ui
