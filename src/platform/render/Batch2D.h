#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector2.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

namespace torvane::platform::render {

// A rectangle of whole pixels, origin at the bottom left.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool Contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct Vertex2D {
    engine::Vector2 position;
    engine::Vector2 uv;
    engine::Color32 color;
    // A second uv set for a graphic's own shader (a mesh effect's); the UI shader ignores it.
    engine::Vector2 uv1;
};

// The 2D drawing of one frame, in pixels with the origin at the bottom left: triangles in
// draw order, grouped into runs that share a texture, a clip rectangle and a material so that
// a GL renderer draws each run with one call. Plain-colour quads join a run of a texture that
// has a white point (Texture::whiteUv) and no mipmaps, so that sprites and panels drawn in turn
// stay one call.
// Cleared and refilled each frame; its buffers keep
// their capacity, so a steady screen allocates nothing.
class Batch2D {
public:
    struct Command {
        std::shared_ptr<const Texture> texture;  // null draws plain colour
        std::optional<PixelRect> clip;
        // Null draws with the UI shader; otherwise its shader and properties, the run's
        // texture as "_MainTex".
        std::shared_ptr<const Material> material;
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
        std::uint32_t firstVertex = 0;
        // Plain colour of full alpha through the UI shader: drawing it without blending
        // writes the same pixels, and a software renderer then skips reading them.
        bool opaque = false;
    };

    void Clear();

    // A quad from its four corners (bottom left, bottom right, top right, top left) with the
    // uv rectangle's matching corners.
    void AddQuad(const engine::Vector2 (&corners)[4], engine::Vector2 uvMin, engine::Vector2 uvMax, engine::Color32 color,
                 const std::shared_ptr<const Texture>& texture);
    // A quad of four vertices in the UI's order: bottom left, top left, top right, bottom right.
    void AddQuadVertices(const Vertex2D (&quad)[4], const std::shared_ptr<const Texture>& texture);
    // Triangles from a vertex stream, three vertices a triangle (a partial triangle is dropped).
    void AddTriangles(const Vertex2D* vertices, std::size_t count, const std::shared_ptr<const Texture>& texture);

    // Everything added from now on is cut to the rectangle (nothing when none).
    void SetClip(std::optional<PixelRect> clip) { _clip = clip; }
    const std::optional<PixelRect>& clip() const { return _clip; }
    // Everything added from now on is drawn through the material (the UI shader when null).
    // Its shader reads the inputs of Shader::Ui; the material is read when the batch is drawn.
    void SetMaterial(std::shared_ptr<const Material> material) { _material = std::move(material); }
    const std::shared_ptr<const Material>& material() const { return _material; }
    // Game time of the frame in seconds, given to a material's shader as "_Time".
    void SetTime(float seconds) { _time = seconds; }
    float time() const { return _time; }

    const std::vector<Vertex2D>& vertices() const { return _vertices; }
    const std::vector<std::uint32_t>& indices() const { return _indices; }
    const std::vector<Command>& commands() const { return _commands; }
    bool empty() const { return _indices.empty(); }

private:
    // The run for vertices just appended from `firstVertex` on, started or continued, with
    // its opacity brought up to date.
    Command& RunFor(const std::shared_ptr<const Texture>& texture, std::uint32_t firstVertex);
    Command& JoinRun(const std::shared_ptr<const Texture>& texture, std::uint32_t firstVertex);

    std::vector<Vertex2D> _vertices;
    std::vector<std::uint32_t> _indices;
    std::vector<Command> _commands;
    std::optional<PixelRect> _clip;
    std::shared_ptr<const Material> _material;
    float _time = 0.0f;
};

}  // namespace torvane::platform::render
