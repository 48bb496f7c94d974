#include "platform/render/Batch2D.h"

#include <algorithm>
#include <iterator>

namespace torvane::platform::render {

void Batch2D::Clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    clip_.reset();
    material_.reset();
    time_ = 0.0f;
}

Batch2D::Command& Batch2D::RunFor(const std::shared_ptr<const Texture>& texture, std::uint32_t firstVertex) {
    const auto paintWhite = [this](std::uint32_t from, std::uint32_t to, engine::Vector2 uv) {
        for (std::uint32_t i = from; i < to; ++i) vertices_[i].uv = uv;
    };
    const auto end = static_cast<std::uint32_t>(vertices_.size());
    if (!commands_.empty() && commands_.back().clip == clip_ && commands_.back().material == material_) {
        Command& last = commands_.back();
        if (last.texture == texture) return last;
        // The white point is the UI shader's trick: a shader of its own may read the uvs for
        // more than the main texture.
        if (!material_ && !texture && last.texture && last.texture->whiteUv()) {
            paintWhite(firstVertex, end, *last.texture->whiteUv());
            return last;
        }
        if (!material_ && !last.texture && texture && texture->whiteUv()) {
            // The plain run so far takes the texture on, sampling its white point.
            paintWhite(last.firstVertex, firstVertex, *texture->whiteUv());
            last.texture = texture;
            return last;
        }
    }
    return commands_.emplace_back(Command{texture, clip_, material_, static_cast<std::uint32_t>(indices_.size()), 0, firstVertex});
}

void Batch2D::AddQuad(const engine::Vector2 (&corners)[4], engine::Vector2 uvMin, engine::Vector2 uvMax, engine::Color32 color,
                      const std::shared_ptr<const Texture>& texture) {
    if (clip_ && (clip_->width <= 0 || clip_->height <= 0)) return;
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    vertices_.push_back({corners[0], {uvMin.x, uvMin.y}, color, {}});
    vertices_.push_back({corners[1], {uvMax.x, uvMin.y}, color, {}});
    vertices_.push_back({corners[2], {uvMax.x, uvMax.y}, color, {}});
    vertices_.push_back({corners[3], {uvMin.x, uvMax.y}, color, {}});
    Command& command = RunFor(texture, base);
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    command.indexCount += 6;
}

void Batch2D::AddQuadVertices(const Vertex2D (&quad)[4], const std::shared_ptr<const Texture>& texture) {
    if (clip_ && (clip_->width <= 0 || clip_->height <= 0)) return;
    if (clip_) {
        // A quad wholly outside the clip (a card scrolled out of view) is not sent at all.
        float minX = quad[0].position.x;
        float maxX = minX;
        float minY = quad[0].position.y;
        float maxY = minY;
        for (const Vertex2D& vertex : quad) {
            minX = std::min(minX, vertex.position.x);
            maxX = std::max(maxX, vertex.position.x);
            minY = std::min(minY, vertex.position.y);
            maxY = std::max(maxY, vertex.position.y);
        }
        if (maxX <= static_cast<float>(clip_->x) || minX >= static_cast<float>(clip_->x + clip_->width) ||
            maxY <= static_cast<float>(clip_->y) || minY >= static_cast<float>(clip_->y + clip_->height)) {
            return;
        }
    }
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), std::begin(quad), std::end(quad));
    Command& command = RunFor(texture, base);
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
    command.indexCount += 6;
}

void Batch2D::AddTriangles(const Vertex2D* vertices, std::size_t count, const std::shared_ptr<const Texture>& texture) {
    count -= count % 3;
    if (count == 0 || (clip_ && (clip_->width <= 0 || clip_->height <= 0))) return;
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices, vertices + count);
    Command& command = RunFor(texture, base);
    for (std::uint32_t i = 0; i < count; ++i) indices_.push_back(base + i);
    command.indexCount += static_cast<std::uint32_t>(count);
}

}  // namespace torvane::platform::render
