#pragma once

#include <memory>
#include <vector>

#include "platform/engine/core/Behaviour.h"
#include "platform/engine/math/Color.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/ui/Rect.h"
#include "platform/ui/UIVertex.h"

namespace torvane::platform::ui {

class RectTransform;

// A mesh effect: rewrites a graphic's vertices each time the graphic rebuilds them. Effects
// on the graphic's object run in the order they were added, while enabled.
class BaseMeshEffect : public engine::Behaviour {
public:
    virtual void ModifyMesh(std::vector<UIVertex>& vertices) = 0;

protected:
    BaseMeshEffect() = default;
    BaseMeshEffect(const BaseMeshEffect&) = default;
    // Asks the graphic on the object to rebuild.
    void SetGraphicDirty() const;
    void OnEnable() override { SetGraphicDirty(); }
    void OnDisable() override { SetGraphicDirty(); }
};

// Something the canvas draws: a mesh of quads in the object's local space, tinted by its
// colour. The mesh is rebuilt only when marked dirty or when the rectangle changed; mesh
// effects then rewrite it. A graphic with raycastTarget takes pointer hits over its rectangle.
class Graphic : public engine::Behaviour {
public:
    engine::Color color() const { return _color; }
    void SetColor(engine::Color color);
    // Only the alpha, colour kept.
    void SetAlpha(float alpha);

    bool raycastTarget = true;

    // The graphic's own material (null: the UI's default). The canvas draws the graphic
    // through its shader, which reads the UI batch's inputs (Shader::Ui), with its properties
    // and the graphic's picture as "_MainTex"; such a graphic is a draw call of its own.
    const std::shared_ptr<render::Material>& material() const { return _material; }
    void SetMaterial(std::shared_ptr<render::Material> material) { _material = std::move(material); }

    RectTransform& rectTransform() const;
    virtual std::shared_ptr<const render::Texture> mainTexture() const { return nullptr; }
    // The texture of the quad at that index of the mesh (graphics mixing pictures say so).
    virtual std::shared_ptr<const render::Texture> TextureOfQuad(std::size_t /*quad*/) const { return mainTexture(); }
    // Whether the mesh is still the graphic's own quads (a mesh effect may have rewritten it
    // into something else), so that TextureOfQuad applies.
    bool meshIsOwnQuads() const { return _ownQuads; }

    // Forces a rebuild on the next draw.
    void SetVerticesDirty() { _dirty = true; }
    // The mesh as the canvas draws it, rebuilt when needed.
    const std::vector<UIVertex>& Vertices();
    int rebuildCount() const { return _rebuildCount; }

protected:
    Graphic() = default;
    Graphic(const Graphic& other)
        : engine::Behaviour(other), raycastTarget(other.raycastTarget), _color(other._color), _material(other._material) {}

    // Appends the quads of the graphic for its rectangle `rect` (local space).
    virtual void PopulateMesh(const Rect& rect, std::vector<UIVertex>& vertices) = 0;
    // Four vertices of an axis-aligned quad with its uv rectangle.
    static void AddQuad(std::vector<UIVertex>& vertices, const Rect& position, const Rect& uv, engine::Color32 color);

private:
    engine::Color _color = engine::Color::White();
    std::shared_ptr<render::Material> _material;
    std::vector<UIVertex> _vertices;
    Rect _builtFor;
    bool _dirty = true;
    bool _ownQuads = true;
    int _rebuildCount = 0;
};

}  // namespace torvane::platform::ui
