#pragma once

#include <memory>

#include "platform/engine/core/Behaviour.h"
#include "platform/engine/math/Vector2.h"
#include "platform/render/Material.h"
#include "platform/ui/CanvasModifier.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Sprite.h"

namespace torvane::platform::ui {

// Cuts everything drawn below its object to the shape of `sprite` stretched over the
// object's rectangle: what lies where the sprite's alpha is under one half is neither drawn
// nor hit by the pointer. Without a sprite it cuts to the rectangle, as a RectMask does.
//
// The canvas draws the subtree through the mask's material (a UI shader that reads the
// sprite); a graphic with a material of its own keeps it and is cut to the rectangle only.
// Under nested sprite masks the innermost one shapes; the rectangles of all of them cut.
// The mask follows the rectangle's axis-aligned bounds on screen (no rotation).
class SpriteMask final : public engine::Behaviour, public CanvasModifier {
public:
    SpriteMask() = default;
    SpriteMask(const SpriteMask& other) : engine::Behaviour(other), sprite(other.sprite) {}

    std::shared_ptr<const Sprite> sprite;

    // The material for the subtree with the mask placed at `screenRect` (pixels), or null
    // without a sprite.
    std::shared_ptr<const render::Material> MaterialFor(const Rect& screenRect);
    // Whether the sprite is opaque enough at that screen point.
    bool Covers(engine::Vector2 screenPoint) const;

    static std::shared_ptr<const render::Shader> Shader();

private:
    std::shared_ptr<render::Material> _material;
};

}  // namespace torvane::platform::ui
