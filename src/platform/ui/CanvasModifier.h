#pragma once

namespace torvane::platform::ui {

// What changes how the canvas draws or hits an object's subtree besides its graphic: canvas
// groups, rect and sprite masks, mesh slots. The canvas looks for each kind only on objects
// that carry one of them, so that a plain widget costs one lookup.
class CanvasModifier {
public:
    virtual ~CanvasModifier() = default;
};

}  // namespace torvane::platform::ui
