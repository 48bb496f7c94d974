#pragma once

#include <vector>

#include "platform/ui/UIVertex.h"

namespace torvane::views {

// A graphic's quads (four vertices each: bottom left, top left, top right, bottom right) as a
// triangle stream of six vertices a quad, and back. Effects that read the stream work on it
// and hand the quads back to the canvas.
void QuadsToTriangleStream(const std::vector<platform::ui::UIVertex>& quads, std::vector<platform::ui::UIVertex>& stream);
void TriangleStreamToQuads(const std::vector<platform::ui::UIVertex>& stream, std::vector<platform::ui::UIVertex>& quads);

}  // namespace torvane::views
