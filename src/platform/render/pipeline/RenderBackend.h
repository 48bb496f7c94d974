#pragma once

#include "platform/render/pipeline/CommandBuffer.h"

namespace torvane::platform::render {

// Carries out command buffers: on the GPU (GlCommandBackend) or into a log (RecordingBackend).
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void Execute(const CommandBuffer& buffer) = 0;
};

}  // namespace torvane::platform::render
