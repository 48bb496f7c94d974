/*
 * Builds a frame's draw list in three arrays: vertices, indices into them, and commands that each
 * cover a stretch of both. An add appends its vertices first, then has RunFor continue the last
 * command or start a new one, and last appends its indices and raises that command's count. The
 * clip and material set beforehand are stored in a command when it starts and compared when a
 * later add tries to join it.
 */
#include "platform/render/Batch2D.h"

#include <algorithm>
#include <iterator>

namespace torvane::platform::render {

namespace {

// A mipmapped texture (the font's) costs a software renderer several times the plain white
// texel per pixel, and plain panels cover most of a screen: those get a run of their own.
bool SharesWhitePoint(const std::shared_ptr<const Texture>& texture) {
    return texture && texture->whiteUv() && texture->filter() != Texture::Filter::Smooth;
}

}  // namespace

// The clip and material go too, so they must be set again after each Clear.
void Batch2D::Clear() {
    _vertices.clear();
    _indices.clear();
    _commands.clear();
    _clip.reset();
    _material.reset();
    _time = 0.0f;
}

Batch2D::Command& Batch2D::JoinRun(const std::shared_ptr<const Texture>& texture, std::uint32_t firstVertex) {
    const auto paintWhite = [this](std::uint32_t from, std::uint32_t to, engine::Vector2 uv) {
        for (std::uint32_t i = from; i < to; ++i) _vertices[i].uv = uv;
    };
    const auto end = static_cast<std::uint32_t>(_vertices.size());
    // Only the last run can be joined: adding to an earlier one would draw the new triangles
    // beneath what came after it.
    if (!_commands.empty() && _commands.back().clip == _clip && _commands.back().material == _material) {
        Command& last = _commands.back();
        if (last.texture == texture) return last;
        // The white point is the UI shader's trick: a shader of its own may read the uvs for
        // more than the main texture.
        if (!_material && !texture && SharesWhitePoint(last.texture)) {
            // Only the new vertices' uvs change, so they sample white and keep their own colour.
            paintWhite(firstVertex, end, *last.texture->whiteUv());
            return last;
        }
        if (!_material && !last.texture && SharesWhitePoint(texture)) {
            // The plain run so far takes the texture on, sampling its white point.
            paintWhite(last.firstVertex, firstVertex, *texture->whiteUv());
            // For example, a plain quad, a sprite of such a texture A and another plain quad make
            // one run: A is taken on here, and the third quad joins through the case above. A
            // sprite of texture B then starts a second run.
            last.texture = texture;
            return last;
        }
    }
    // The current index count is the run's start, so callers must append their indices after this
    // call, not before. The run starts as opaque and RunFor lowers that at once if it does not
    // hold.
    return _commands.emplace_back(Command{texture, _clip, _material, static_cast<std::uint32_t>(_indices.size()), 0, firstVertex, true});
}

Batch2D::Command& Batch2D::RunFor(const std::shared_ptr<const Texture>& texture, std::uint32_t firstVertex) {
    Command& command = JoinRun(texture, firstVertex);
    // The flag only goes from true to false, so checking the new vertices is enough: earlier ones
    // were checked when they were added. A plain run that has just taken on a texture loses the
    // flag here.
    if (command.opaque) {
        const auto end = static_cast<std::uint32_t>(_vertices.size());
        command.opaque =
            !command.texture && !command.material &&
            std::all_of(_vertices.begin() + firstVertex, _vertices.begin() + end, [](const Vertex2D& v) { return v.color.a == 255; });
    }
    return command;
}

void Batch2D::AddQuad(const engine::Vector2 (&corners)[4], engine::Vector2 uvMin, engine::Vector2 uvMax, engine::Color32 color,
                      const std::shared_ptr<const Texture>& texture) {
    if (_clip && (_clip->width <= 0 || _clip->height <= 0)) return;
    const auto base = static_cast<std::uint32_t>(_vertices.size());
    _vertices.push_back({corners[0], {uvMin.x, uvMin.y}, color, {}});
    _vertices.push_back({corners[1], {uvMax.x, uvMin.y}, color, {}});
    _vertices.push_back({corners[2], {uvMax.x, uvMax.y}, color, {}});
    _vertices.push_back({corners[3], {uvMin.x, uvMax.y}, color, {}});
    Command& command = RunFor(texture, base);
    // Two triangles share the diagonal from corner 0 to corner 2.
    _indices.insert(_indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    command.indexCount += 6;
}

void Batch2D::AddQuadVertices(const Vertex2D (&quad)[4], const std::shared_ptr<const Texture>& texture) {
    if (_clip && (_clip->width <= 0 || _clip->height <= 0)) return;
    if (_clip) {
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
        // Touching an edge counts as outside: with a clip of x 10 and width 20, a quad whose minX
        // is 30 is dropped. The test uses the quad's bounding box, so a slanted quad may pass it
        // without meeting the clip.
        if (maxX <= static_cast<float>(_clip->x) || minX >= static_cast<float>(_clip->x + _clip->width) ||
            maxY <= static_cast<float>(_clip->y) || minY >= static_cast<float>(_clip->y + _clip->height)) {
            return;
        }
    }
    const auto base = static_cast<std::uint32_t>(_vertices.size());
    _vertices.insert(_vertices.end(), std::begin(quad), std::end(quad));
    Command& command = RunFor(texture, base);
    // With corners running bottom left, top left, top right, these triangles wind the opposite way
    // to AddQuad's.
    _indices.insert(_indices.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
    command.indexCount += 6;
}

void Batch2D::AddTriangles(const Vertex2D* vertices, std::size_t count, const std::shared_ptr<const Texture>& texture) {
    // Seven vertices become six here, and fewer than three add nothing.
    count -= count % 3;
    if (count == 0 || (_clip && (_clip->width <= 0 || _clip->height <= 0))) return;
    const auto base = static_cast<std::uint32_t>(_vertices.size());
    _vertices.insert(_vertices.end(), vertices, vertices + count);
    Command& command = RunFor(texture, base);
    for (std::uint32_t i = 0; i < count; ++i) _indices.push_back(base + i);
    command.indexCount += static_cast<std::uint32_t>(count);
}

}  // namespace torvane::platform::render
