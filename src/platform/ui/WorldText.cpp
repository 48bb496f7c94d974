/*
 * Lays out a string in text units and turns its glyphs into one mesh scaled to world units. The
 * setters store their value and go through one rebuild, which empties and refills the same mesh
 * object. The renderer is handed that object once, in Awake, so later changes need no new
 * assignment.
 */
#include "platform/ui/WorldText.h"

#include <vector>

#include "platform/engine/core/Entity.h"

namespace torvane::platform::ui {

void WorldText::Awake() {
    // A renderer already on the object is reused, keeping its material apart from the main
    // texture.
    render::MeshRenderer* renderer = entity()->GetComponent<render::MeshRenderer>();
    if (renderer == nullptr) renderer = entity()->AddComponent<render::MeshRenderer>();
    _renderer = renderer;
    renderer->mesh = _mesh;
    if (_font) renderer->material.SetMainTexture(_font->texture());
    Rebuild();
}

void WorldText::SetText(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    Rebuild();
}

void WorldText::SetColor(engine::Color color) {
    if (color == _style.color) return;
    _style.color = color;
    Rebuild();
}

void WorldText::SetStyle(const TextStyle& style) {
    _style = style;
    Rebuild();
}

void WorldText::SetSize(engine::Vector2 size, float unitSize) {
    _size = size;
    _unitSize = unitSize;
    Rebuild();
}

void WorldText::Rebuild() {
    _mesh->Clear();
    // The mesh is cleared before this return, so an emptied text stops being drawn.
    if (!_font || _text.empty()) return;
    // A size of 200 by 50 gives a box starting at (-100, -25); at 0.01 world units each it spans 2
    // by 0.5.
    _layout.Layout(*_font, _text, _style, Rect{-_size.x * 0.5f, -_size.y * 0.5f, _size.x, _size.y});
    std::vector<engine::Vector3> positions;
    std::vector<engine::Vector2> uvs;
    std::vector<engine::Color32> colors;
    std::vector<std::uint32_t> indices;
    for (const TextLayout::Quad& quad : _layout.quads()) {
        if (quad.sprite) continue;
        // Taken before the corners are appended, and from the vertex count because skipped sprites
        // add none: the second drawn quad starts at 4 and uses 4, 5, 6 and 4, 6, 7.
        const auto first = static_cast<std::uint32_t>(positions.size());
        const Rect& p = quad.position;
        const Rect& uv = quad.uv;
        positions.insert(positions.end(), {{p.x * _unitSize, p.y * _unitSize, 0.0f},
                                           {p.x * _unitSize, (p.y + p.height) * _unitSize, 0.0f},
                                           {(p.x + p.width) * _unitSize, (p.y + p.height) * _unitSize, 0.0f},
                                           {(p.x + p.width) * _unitSize, p.y * _unitSize, 0.0f}});
        // Same corner order as the positions: bottom left, top left, top right, bottom right.
        uvs.insert(uvs.end(), {{uv.x, uv.y}, {uv.x, uv.y + uv.height}, {uv.x + uv.width, uv.y + uv.height}, {uv.x + uv.width, uv.y}});
        colors.insert(colors.end(), 4, quad.color);
        indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
    _mesh->SetPositions(std::move(positions));
    _mesh->SetUvs(std::move(uvs));
    _mesh->SetColors(std::move(colors));
    _mesh->SetIndices(std::move(indices));
}

}  // namespace torvane::platform::ui
