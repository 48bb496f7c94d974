#include "presentation/hud/WorldSprites.h"

#include <vector>

#include "platform/render/MeshRenderer.h"
#include "platform/ui/Sprite.h"

namespace torvane {

using platform::engine::Vector2;
using platform::render::Mesh;

namespace {

// A copy of the quad with the sprite's part as its uvs, unless it shows that part already.
void FitUvs(platform::render::MeshRenderer& renderer, const platform::ui::Sprite* sprite) {
    if (!renderer.mesh || renderer.mesh->positions().size() != 4) return;
    const platform::ui::Rect uv = sprite ? sprite->uv : platform::ui::Rect{0.0f, 0.0f, 1.0f, 1.0f};
    // The quad's corners in order: lower left, lower right, upper right, upper left.
    const std::vector<Vector2> uvs{{uv.x, uv.y}, {uv.x + uv.width, uv.y}, {uv.x + uv.width, uv.y + uv.height}, {uv.x, uv.y + uv.height}};
    if (renderer.mesh->uvs() == uvs) return;
    auto mesh = std::make_shared<Mesh>(*renderer.mesh);
    mesh->SetUvs(uvs);
    renderer.mesh = std::move(mesh);
}

}  // namespace

void WorldSprites::Show(platform::render::MeshRenderer& renderer, const std::shared_ptr<const platform::ui::Sprite>& sprite) {
    FitUvs(renderer, sprite.get());
    renderer.material.SetMainTexture(sprite ? sprite->texture : nullptr);
}

void WorldSprites::ShowOwn(platform::render::MeshRenderer& renderer, const std::shared_ptr<const platform::ui::Sprite>& sprite,
                           platform::render::MaterialPropertySet& set) {
    FitUvs(renderer, sprite.get());
    set.Clear();
    set.SetMainTexture(sprite ? sprite->texture : nullptr);
    renderer.SetPropertySet(set);
    // No picture: nothing to show, rather than a blank white patch.
    renderer.SetEnabled(sprite != nullptr);
}

}  // namespace torvane
