#pragma once

#include <vector>

#include "platform/engine/core/Behaviour.h"
#include "platform/engine/math/Vector2.h"
#include "platform/render/Batch2D.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Rect.h"

namespace torvane::platform::ui {

class Graphic;
class RectTransform;

// The root of a UI tree on the screen. Its rectangle is the screen divided by the scale
// factor, centred on it, so that world units below it are screen pixels from the bottom left.
//
// An object carries at most one graphic (an image or a label); children draw over it.
//
// One frame of UI: UpdateLayout (layout groups and fitters, deepest first, then every
// rectangle placed from the root down), then BuildDrawList: every graphic of every active
// object (and after it the mesh of its CanvasRenderer, if it holds one), depth first in
// child order, so later siblings draw over earlier ones. Canvas groups
// multiply their alpha into what is below them; rect masks cut it to their rectangle, sprite
// masks to their sprite's shape.
class Canvas final : public engine::Behaviour {
public:
    // A new object at the top of the scene with a rectangle and a canvas for that screen.
    static Canvas* Create(int screenWidth, int screenHeight, float scaleFactor = 1.0f);

    int screenWidth() const { return _screenWidth; }
    int screenHeight() const { return _screenHeight; }
    void SetScreenSize(int width, int height);
    float scaleFactor() const { return _scaleFactor; }
    // Positive values only.
    void SetScaleFactor(float scaleFactor);
    // In pixels from the bottom left; the whole screen unless set.
    Rect safeArea() const;
    void SetSafeArea(Rect pixels);

    RectTransform& root() const;

    void UpdateLayout();
    void BuildDrawList(render::Batch2D& batch);
    // Lays out, builds the frame's batch and draws it.
    void Render(render::Renderer& renderer);
    const render::Batch2D& batch() const { return _batch; }

    // The graphics that take a pointer at that screen point, topmost first: raycast targets of
    // active objects whose rectangle holds it, not cut away by a mask or under a canvas group
    // that blocks no raycasts.
    std::vector<Graphic*> RaycastAll(engine::Vector2 screenPoint) const;

protected:
    void Awake() override { ApplyScreen(); }

private:
    void ApplyScreen();

    int _screenWidth = 1280;
    int _screenHeight = 720;
    float _scaleFactor = 1.0f;
    bool _hasSafeArea = false;
    Rect _safeArea;
    render::Batch2D _batch;
};

}  // namespace torvane::platform::ui
