#pragma once

#include <memory>
#include <vector>

#include "platform/engine/core/Behaviour.h"
#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/math/Vector4.h"
#include "platform/render/Frustum.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "presentation/audience/AnimationSheet.h"

namespace torvane {

class AudienceAnimator;

// Draws the crowd members bound to it in one instanced call: each member's pose and its own
// "_IdleAnimParams", "_CustomAnimParams" and "_TintColor" travel as instance data, the shader
// time and the loop flag as the crowd's globals, and the vertices come from the baked sheet.
// The instance data is gathered again only after a member changed; a draw sends only the
// members that may be in its view.
class CrowdRenderer final : public platform::engine::Behaviour {
public:
    // Per instance: the four model columns, then idle, custom and tint.
    static constexpr int kInstanceStride = 7;

    CrowdRenderer();

    std::shared_ptr<const platform::render::Mesh> mesh;
    platform::render::Material material;

    // Binds the sheet's texture and bounds to the material.
    void SetSheet(const AnimationSheet& sheet);

    void Add(AudienceAnimator* member);
    void Remove(AudienceAnimator* member);
    void MarkChanged() { _changed = true; }
    std::size_t memberCount() const { return _members.size(); }

    void Draw(platform::render::Renderer& renderer, const platform::engine::Matrix4x4& viewProjection);
    // Only the members that may show within `within`.
    void Draw(platform::render::Renderer& renderer, const platform::engine::Matrix4x4& viewProjection,
              const platform::render::Frustum& within);
    // Every enabled crowd renderer on an active object, in the order they were enabled.
    static void DrawAll(platform::render::Renderer& renderer, const platform::engine::Matrix4x4& viewProjection);
    static void DrawAll(platform::render::Renderer& renderer, const platform::engine::Matrix4x4& viewProjection,
                        const platform::render::Frustum& within);

    // Vertex animation from the baked sheet by "_IdleAnimParams", "_CustomAnimParams",
    // "_LoopCustomAnimation" and "_Time"; the tint colours the vertices whose colour alpha is 0.
    static std::shared_ptr<const platform::render::Shader> CrowdShader();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Gather();

    std::vector<AudienceAnimator*> _members;
    std::vector<platform::engine::Vector4> _instances;
    std::vector<platform::engine::Vector4> _seen;
    platform::render::Mesh::Bounds _sheetBounds;
    bool _changed = true;
};

}  // namespace torvane
