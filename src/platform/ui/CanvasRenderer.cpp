#include "platform/ui/CanvasRenderer.h"

namespace torvane::platform::ui {

void CanvasRenderer::Clear() {
    mesh_.reset();
    material_.reset();
}

}  // namespace torvane::platform::ui
