/*
 * Empties the slot by letting go of both shared references.
 */
#include "platform/ui/CanvasRenderer.h"

namespace torvane::platform::ui {

void CanvasRenderer::Clear() {
    _mesh.reset();
    _material.reset();
}

}  // namespace torvane::platform::ui
