/*
 * Draws the world's meshes through one or more views. Each entry point gathers the drawable
 * renderers, drops those outside the layer mask or the frustum, and hands the rest to the Renderer
 * with their world matrix. RenderScene does this per camera over one shared list, and takes its
 * size from the renderer, so the frame must have begun.
 */
#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <vector>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/CustomCameraRender.h"
#include "platform/render/DynamicObjectMotionVector.h"
#include "platform/render/Frustum.h"
#include "platform/render/MeshRenderer.h"

namespace torvane::platform::render {

namespace {

// Leaves out renderers without a mesh, which lets the callers read the mesh's bounds unchecked.
// The pointers are borrowed, so the list is for immediate use.
std::vector<const MeshRenderer*> DrawnRenderers() {
    std::vector<const MeshRenderer*> meshes;
    for (const MeshRenderer* mesh : MeshRenderer::All()) {
        if (mesh->isActiveAndEnabled() && mesh->mesh) meshes.push_back(mesh);
    }
    return meshes;
}

void Draw(Renderer& renderer, const std::vector<const MeshRenderer*>& meshes, const engine::Matrix4x4& viewProjection, unsigned layerMask,
          const Frustum& frustum) {
    for (const MeshRenderer* mesh : meshes) {
        const int layer = mesh->entity()->layer();
        // Layer 3 is tested against bit 8 of the mask. A layer outside 0 to 31 has no bit and is
        // drawn whatever the mask, which also keeps the shift within range.
        if (layer >= 0 && layer < 32 && (layerMask & (1u << static_cast<unsigned>(layer))) == 0) continue;
        const engine::Matrix4x4 model = mesh->transform()->localToWorldMatrix();
        if (!frustum.MayShow(mesh->mesh->bounds(), model)) continue;
        const MaterialPropertySet& own = mesh->propertySet();
        renderer.DrawMesh(mesh->mesh, mesh->material, own.empty() ? nullptr : &own, model, viewProjection);
    }
}

}  // namespace

void DrawRenderers(Renderer& renderer, const engine::Matrix4x4& viewProjection, unsigned layerMask) {
    Draw(renderer, DrawnRenderers(), viewProjection, layerMask, Frustum(viewProjection));
}

// The frustum only decides what is skipped; what remains is still placed by `viewProjection`.
void DrawRenderers(Renderer& renderer, const engine::Matrix4x4& viewProjection, unsigned layerMask, const Frustum& within) {
    Draw(renderer, DrawnRenderers(), viewProjection, layerMask, within);
}

void DrawMotionVectorRenderers(Renderer& renderer, const engine::Matrix4x4& viewProjection, const engine::Matrix4x4& previousViewProjection,
                               unsigned layerMask) {
    // One material serves every call, so the previous matrix is set anew each time before anything
    // draws.
    static Material motion(Shader::MotionVector());
    motion.SetMatrix("_PreviousVP", previousViewProjection);
    const Frustum frustum(viewProjection);
    for (const MeshRenderer* mesh : DrawnRenderers()) {
        const auto* vectors = mesh->GetComponent<DynamicObjectMotionVector>();
        const int layer = mesh->entity()->layer();
        if (vectors == nullptr || !vectors->isActiveAndEnabled()) continue;
        if (layer >= 0 && layer < 32 && (layerMask & (1u << static_cast<unsigned>(layer))) == 0) continue;
        const engine::Matrix4x4 model = mesh->transform()->localToWorldMatrix();
        if (!frustum.MayShow(mesh->mesh->bounds(), model)) continue;
        // The object's own set goes in as the overrides, since its previous world matrix differs
        // from object to object while the material is shared.
        renderer.DrawMesh(mesh->mesh, motion, &mesh->propertySet(), model, viewProjection);
    }
}

int RenderScene(Renderer& renderer) {
    auto cameras = engine::Object::FindAllOfType<Camera>();
    std::erase_if(cameras, [](const Camera* camera) { return !camera->isActiveAndEnabled(); });
    // Later cameras draw over earlier ones, and a stable sort keeps equal depths in the order
    // found: depths 0, -1, 0 draw as second, first, third.
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    // Gathered once for all cameras, so a renderer enabled while one of them draws isn't seen by
    // the regular cameras until the next call.
    const auto meshes = DrawnRenderers();

    const int width = renderer.frameWidth();
    const int height = renderer.frameHeight();
    for (Camera* camera : cameras) {
        if (auto* own = camera->GetComponent<CustomCameraRender>(); own != nullptr && own->isActiveAndEnabled()) {
            own->RenderCamera(renderer, *camera);
            // Gives back the full frame, whatever viewport the custom drawing left set.
            renderer.SetViewport({0, 0, width, height});
            continue;
        }
        const PixelRect viewport = camera->PixelViewport(width, height);
        // An empty viewport shows nothing, and a height of 0 would break the aspect division
        // below.
        if (viewport.width <= 0 || viewport.height <= 0) continue;
        renderer.SetViewport(viewport);
        // Clearing follows SetViewport because it covers just the viewport. With Nothing, the
        // colour and depth of earlier cameras stay, so their meshes can still hide this one's.
        switch (camera->clearFlags) {
            case Camera::ClearFlags::Color: renderer.Clear(camera->backgroundColor, true); break;
            case Camera::ClearFlags::Depth: renderer.Clear(std::nullopt, true); break;
            case Camera::ClearFlags::Nothing: break;
        }
        // The aspect comes from the camera's own viewport, not the frame: the left half of an 800
        // by 600 frame is 400 by 600, about 0.67.
        const float aspect = static_cast<float>(viewport.width) / static_cast<float>(viewport.height);
        const engine::Matrix4x4 viewProjection = camera->ProjectionMatrix(aspect) * camera->worldToCameraMatrix();
        Draw(renderer, meshes, viewProjection, camera->cullingMask, Frustum(viewProjection));
    }
    renderer.SetViewport({0, 0, width, height});
    return static_cast<int>(cameras.size());
}

}  // namespace torvane::platform::render
