/*
 * Lays out, draws and hit-tests a tree of UI objects by recursive walks from the canvas object.
 * Layout works from the leaves up, while drawing and hit tests go from parent to child and hand
 * the clip rectangle down by value, so a mask on one branch can't affect its siblings. Drawing and
 * hit tests visit objects in the same order, which is why reversing the hit list is enough to sort
 * it. Both rely on the rectangles being placed already, so Render runs the layout before it fills
 * the batch.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasModifier.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutController.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteMask.h"

namespace torvane::platform::ui {

using engine::Vector2;
using engine::Vector3;

namespace {

// Rounds outward so that partly covered pixels stay inside the clip: x 10.4 with width 5.2 spans
// 10.4 to 15.6 and becomes x 10, width 6. A negative size ends up as 0.
render::PixelRect ToPixels(const Rect& rect) {
    const int x0 = static_cast<int>(std::floor(rect.x));
    const int y0 = static_cast<int>(std::floor(rect.y));
    const int x1 = static_cast<int>(std::ceil(rect.x + rect.width));
    const int y1 = static_cast<int>(std::ceil(rect.y + rect.height));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

const SpriteMask* SpriteMaskOn(const engine::Entity& entity) {
    const auto* mask = entity.GetComponent<SpriteMask>();
    return mask && mask->enabled() ? mask : nullptr;
}

// An enabled rect mask or the given sprite mask narrows the clip to the object's world rectangle.
// Nested masks intersect, so an inner one can't widen an outer one. An empty clip value means that
// nothing is cut.
std::optional<Rect> ClipBelow(const engine::Entity& entity, const SpriteMask* spriteMask, const std::optional<Rect>& clip) {
    const auto* mask = entity.GetComponent<RectMask>();
    if ((!mask || !mask->enabled()) && !spriteMask) return clip;
    const Rect own = RectTransform::Of(const_cast<engine::Entity&>(entity)).WorldRect();
    return clip ? Rect::Intersect(*clip, own) : own;
}

// Children go first, so that a parent's controllers work with subtrees that are already laid out.
// Inactive children are skipped with all that is below them.
void LayOut(engine::Transform& node) {
    for (int i = 0; i < node.childCount(); ++i) {
        engine::Transform* child = node.GetChild(i);
        if (child->entity()->activeSelf()) LayOut(*child);
    }
    // Most objects have none: the list is only gathered for those that do.
    if (!node.GetComponent<LayoutController>()) return;
    const auto controllers = node.GetComponents<LayoutController>();
    // Every controller of pass 0 on this object runs before those of pass 1, whatever order the
    // components were added in. A controller that isn't a Behaviour has no enabled switch and
    // always takes part.
    for (int pass = 0; pass < 2; ++pass) {
        for (auto* controller : controllers) {
            const auto* behaviour = dynamic_cast<const engine::Behaviour*>(controller);
            if (controller->layoutPass() == pass && (!behaviour || behaviour->enabled())) controller->ApplyLayout();
        }
    }
}

// Reads the vertices in groups of four, one quad each; a remainder of fewer than four is ignored.
// The graphic's own material wins over the one a sprite mask hands down.
void Emit(Graphic& graphic, float alpha, const std::shared_ptr<const render::Material>& masked, render::Batch2D& batch) {
    const std::vector<UIVertex>& vertices = graphic.Vertices();
    if (vertices.size() < 4) return;
    const engine::Matrix4x4 toWorld = graphic.transform()->localToWorldMatrix();
    const bool ownQuads = graphic.meshIsOwnQuads();
    const auto texture = graphic.mainTexture();
    render::Vertex2D quad[4];
    batch.SetMaterial(graphic.material() ? graphic.material() : masked);
    for (std::size_t first = 0; first + 4 <= vertices.size(); first += 4) {
        for (std::size_t k = 0; k < 4; ++k) {
            const UIVertex& vertex = vertices[first + k];
            const Vector3 world = toWorld.MultiplyPoint3x4(vertex.position);
            engine::Color32 color = vertex.color;
            // Rounds to the nearest step: 255 at alpha 0.5 is 127.5 and becomes 128. The product
            // stays in byte range because alpha starts at 1 and group alphas lie within 0..1.
            color.a = static_cast<std::uint8_t>(std::lround(static_cast<float>(color.a) * alpha));
            quad[k] = {{world.x, world.y}, vertex.uv0, color, vertex.uv1};
        }
        // Vertices 8 to 11 are quad 2, hence the division when each quad has its own texture.
        batch.AddQuadVertices(quad, ownQuads ? graphic.TextureOfQuad(first / 4) : texture);
    }
    // The batch keeps its material between calls, so it is reset here to keep it off whatever is
    // added next.
    batch.SetMaterial(nullptr);
}

// An outside mesh: its triangles by index, placed by the object, tinted by the material.
void EmitMesh(const CanvasRenderer& slot, float alpha, render::Batch2D& batch) {
    const render::Mesh& mesh = *slot.mesh();
    const auto& positions = mesh.positions();
    const auto& indices = mesh.indices();
    if (indices.size() < 3) return;
    const engine::Matrix4x4 toWorld = slot.transform()->localToWorldMatrix();
    const engine::Color tint = slot.material() ? slot.material()->color() : engine::Color::White();
    const auto texture = slot.material() ? slot.material()->mainTexture() : nullptr;
    // UVs and colours are read with the position's index, so they count only when there is one for
    // each position; otherwise zero UVs and white stand in.
    const bool hasUvs = mesh.uvs().size() == positions.size();
    const bool hasColors = mesh.colors().size() == positions.size();
    render::Vertex2D triangle[3];
    for (std::size_t first = 0; first + 3 <= indices.size(); first += 3) {
        for (std::size_t k = 0; k < 3; ++k) {
            const std::uint32_t index = indices[first + k];
            const Vector3 world = toWorld.MultiplyPoint3x4(positions[index]);
            const engine::Color32 own = hasColors ? mesh.colors()[index] : engine::Color32{255, 255, 255, 255};
            engine::Color32 color(engine::Color(static_cast<float>(own.r) / 255.0f * tint.r, static_cast<float>(own.g) / 255.0f * tint.g,
                                                static_cast<float>(own.b) / 255.0f * tint.b,
                                                static_cast<float>(own.a) / 255.0f * tint.a * alpha));
            triangle[k] = {{world.x, world.y}, hasUvs ? mesh.uvs()[index] : Vector2{0.0f, 0.0f}, color, {}};
        }
        batch.AddTriangles(triangle, 3, texture);
    }
}

// Alpha multiplies on the way down: a group at 0.5 inside another at 0.5 draws at 0.25. At 0 the
// whole subtree is skipped. An object's own masks are applied before its graphic is emitted, so
// they cut that graphic as well as the children.
void Draw(engine::Entity& entity, float alpha, std::optional<Rect> clip, const std::shared_ptr<const render::Material>& inherited,
          render::Batch2D& batch) {
    if (!entity.activeSelf()) return;
    const bool modified = entity.GetComponent<CanvasModifier>() != nullptr;
    if (const auto* group = modified ? entity.GetComponent<CanvasGroup>() : nullptr) alpha *= group->alpha();
    if (alpha <= 0.0f) return;
    const SpriteMask* spriteMask = modified ? SpriteMaskOn(entity) : nullptr;
    if (modified) clip = ClipBelow(entity, spriteMask, clip);
    std::shared_ptr<const render::Material> shaped;
    if (spriteMask) shaped = const_cast<SpriteMask*>(spriteMask)->MaterialFor(RectTransform::Of(entity).WorldRect());
    // A nested sprite mask's material replaces the inherited one, while the clip rectangles still
    // intersect. The reference is good for the whole recursion, since shaped lives until this call
    // returns.
    const std::shared_ptr<const render::Material>& masked = shaped ? shaped : inherited;
    if (clip) {
        batch.SetClip(ToPixels(*clip));
    } else {
        batch.SetClip(std::nullopt);
    }
    if (auto* graphic = entity.GetComponent<Graphic>(); graphic && graphic->enabled()) Emit(*graphic, alpha, masked, batch);
    if (const auto* slot = modified ? entity.GetComponent<CanvasRenderer>() : nullptr; slot && slot->mesh()) EmitMesh(*slot, alpha, batch);
    engine::Transform* node = entity.transform();
    for (int i = 0; i < node->childCount(); ++i) {
        Draw(*node->GetChild(i)->entity(), alpha, clip, masked, batch);
        // The child may have left its own clip in the batch, so this object's clip is set again
        // before the next sibling.
        if (clip) {
            batch.SetClip(ToPixels(*clip));
        } else {
            batch.SetClip(std::nullopt);
        }
    }
}

// Testing in the graphic's local space lets a scaled or rotated rectangle be checked as an upright
// one.
bool Hits(const Graphic& graphic, Vector2 point) {
    const Vector3 local = graphic.transform()->InverseTransformPoint({point.x, point.y, 0.0f});
    return graphic.rectTransform().rect().Contains({local.x, local.y});
}

// Collects hits in drawing order, parents before children. A point outside the clip or the
// sprite's shape ends the whole branch, but missing the graphic's own rectangle doesn't, since
// children may reach beyond it.
void Cast(const engine::Entity& entity, std::optional<Rect> clip, Vector2 point, std::vector<Graphic*>& hits) {
    if (!entity.activeSelf()) return;
    const bool modified = entity.GetComponent<CanvasModifier>() != nullptr;
    if (const auto* group = modified ? entity.GetComponent<CanvasGroup>() : nullptr; group && !group->blocksRaycasts) return;
    const SpriteMask* spriteMask = modified ? SpriteMaskOn(entity) : nullptr;
    if (modified) clip = ClipBelow(entity, spriteMask, clip);
    if (clip && !clip->Contains(point)) return;
    if (spriteMask && !spriteMask->Covers(point)) return;
    if (auto* graphic = entity.GetComponent<Graphic>(); graphic && graphic->enabled() && graphic->raycastTarget && Hits(*graphic, point)) {
        hits.push_back(graphic);
    }
    const engine::Transform* node = entity.transform();
    for (int i = 0; i < node->childCount(); ++i) Cast(*node->GetChild(i)->entity(), clip, point, hits);
}

}  // namespace

Canvas* Canvas::Create(int screenWidth, int screenHeight, float scaleFactor) {
    auto* object = engine::Entity::Create("Canvas");
    RectTransform::Of(*object);
    auto* canvas = object->AddComponent<Canvas>();
    // Stored before SetScreenSize, which divides by it when it places the root.
    canvas->_scaleFactor = scaleFactor > 0.0f && std::isfinite(scaleFactor) ? scaleFactor : 1.0f;
    canvas->SetScreenSize(screenWidth, screenHeight);
    return canvas;
}

void Canvas::SetScreenSize(int width, int height) {
    _screenWidth = std::max(width, 1);
    _screenHeight = std::max(height, 1);
    ApplyScreen();
}

void Canvas::SetScaleFactor(float scaleFactor) {
    // The negated comparison also turns away NaN; a refused value leaves the old factor in place.
    if (!(scaleFactor > 0.0f) || !std::isfinite(scaleFactor)) return;
    _scaleFactor = scaleFactor;
    ApplyScreen();
}

Rect Canvas::safeArea() const {
    return _hasSafeArea ? _safeArea : Rect{0.0f, 0.0f, static_cast<float>(_screenWidth), static_cast<float>(_screenHeight)};
}

void Canvas::SetSafeArea(Rect pixels) {
    _safeArea = pixels;
    _hasSafeArea = true;
}

RectTransform& Canvas::root() const { return RectTransform::Of(*entity()); }

// At 1920 x 1080 with factor 1.5 the root is 1280 x 720 units, scaled by 1.5 to fill the screen,
// with its centre at (960, 540). It must run again whenever the size or the factor changes.
void Canvas::ApplyScreen() {
    RectTransform& own = root();
    transform()->SetLocalScale({_scaleFactor, _scaleFactor, 1.0f});
    own.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    own.SetPivot({0.5f, 0.5f});
    own.SetSizeDelta({static_cast<float>(_screenWidth) / _scaleFactor, static_cast<float>(_screenHeight) / _scaleFactor});
    own.SetAnchoredPosition({static_cast<float>(_screenWidth) * 0.5f, static_cast<float>(_screenHeight) * 0.5f});
}

void Canvas::UpdateLayout() {
    LayOut(*transform());
    root().Refresh();
}

void Canvas::BuildDrawList(render::Batch2D& batch) {
    batch.Clear();
    batch.SetTime(engine::Time::time());
    Draw(*entity(), 1.0f, std::nullopt, nullptr, batch);
    batch.SetClip(std::nullopt);
}

void Canvas::Render(render::Renderer& renderer) {
    UpdateLayout();
    BuildDrawList(_batch);
    renderer.DrawBatch(_batch);
}

std::vector<Graphic*> Canvas::RaycastAll(Vector2 screenPoint) const {
    std::vector<Graphic*> hits;
    Cast(*entity(), std::nullopt, screenPoint, hits);
    std::reverse(hits.begin(), hits.end());
    return hits;
}

}  // namespace torvane::platform::ui
