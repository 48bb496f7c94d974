#include "platform/render/Batch2D.h"

#include <iterator>

namespace torvane::platform::render {

void Batch2D::Clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    clip_.reset();
}

Batch2D::Command& Batch2D::CommandFor(const std::shared_ptr<const Texture>& texture) {
    if (commands_.empty() || commands_.back().texture != texture || commands_.back().clip != clip_) {
        commands_.push_back({texture, clip_, static_cast<std::uint32_t>(indices_.size()), 0});
    }
    return commands_.back();
}

void Batch2D::AddQuad(const engine::Vector2 (&corners)[4], engine::Vector2 uvMin, engine::Vector2 uvMax, engine::Color32 color,
                      const std::shared_ptr<const Texture>& texture) {
    if (clip_ && (clip_->width <= 0 || clip_->height <= 0)) return;
    Command& command = CommandFor(texture);
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    vertices_.push_back({corners[0], {uvMin.x, uvMin.y}, color});
    vertices_.push_back({corners[1], {uvMax.x, uvMin.y}, color});
    vertices_.push_back({corners[2], {uvMax.x, uvMax.y}, color});
    vertices_.push_back({corners[3], {uvMin.x, uvMax.y}, color});
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    command.indexCount += 6;
}

void Batch2D::AddQuadVertices(const Vertex2D (&quad)[4], const std::shared_ptr<const Texture>& texture) {
    if (clip_ && (clip_->width <= 0 || clip_->height <= 0)) return;
    Command& command = CommandFor(texture);
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), std::begin(quad), std::end(quad));
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
    command.indexCount += 6;
}

void Batch2D::AddTriangles(const Vertex2D* vertices, std::size_t count, const std::shared_ptr<const Texture>& texture) {
    count -= count % 3;
    if (count == 0 || (clip_ && (clip_->width <= 0 || clip_->height <= 0))) return;
    Command& command = CommandFor(texture);
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices, vertices + count);
    for (std::uint32_t i = 0; i < count; ++i) indices_.push_back(base + i);
    command.indexCount += static_cast<std::uint32_t>(count);
}

}  // namespace torvane::platform::render
