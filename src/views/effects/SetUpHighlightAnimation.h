#pragma once

#include <memory>
#include <vector>

#include "platform/engine/core/CloneMap.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector2.h"
#include "platform/render/Material.h"
#include "platform/ui/Graphic.h"

namespace torvane::views {

// Sweeps a highlight band over the graphic on its object. At start the graphic draws through
// its own copy of `_highlightAnimation` with the band's settings; every rebuild gives each
// vertex its local position as uv1, and the copy the mesh's extent as "_Bounds", so that the
// shader places the band in the element's own coordinates.
class SetUpHighlightAnimation final : public platform::ui::BaseMeshEffect {
public:
    SetUpHighlightAnimation() = default;
    // A copy makes its own material when it starts instead of writing into the original's.
    SetUpHighlightAnimation(const SetUpHighlightAnimation& other);

    std::shared_ptr<const platform::render::Material> _highlightAnimation =
        std::make_shared<const platform::render::Material>(platform::render::Shader::UiHighlight(), "Highlight");
    platform::engine::Vector2 _direction{1.0f, 0.0f};
    platform::engine::Color _color = platform::engine::Color::White();
    // A fraction of the element along `_direction`.
    float _width = 0.1f;
    // Seconds the band takes to cross; a whole cycle, the wait included, takes `_timeStep`.
    float _cicleTime = 0.5f;
    float _timeStep = 2.0f;
    bool _fadeOnBothSides = false;

    // Puts the graphic back on the UI's default material, when the graphic is known.
    void RemoveAnimation();

    void ModifyMesh(std::vector<platform::ui::UIVertex>& vertices) override;

protected:
    void Start() override;
    void OnCloned(const platform::engine::CloneMap& map) override { _graphic = map.Map(_graphic); }

private:
    platform::engine::Ref<platform::ui::Graphic> _graphic;
    std::shared_ptr<platform::render::Material> _material;
};

}  // namespace torvane::views
