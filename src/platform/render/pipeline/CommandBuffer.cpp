/*
 * Holds the longer parts of command recording: building temporary target requests, lending out
 * reusable buffers, and turning commands into text. The pool moves each buffer between a free list
 * and an in-use list and owns it in both, so callers only ever hold a plain pointer. Describe
 * sends a command through a visitor with one overload per command type.
 */
#include "platform/render/pipeline/CommandBuffer.h"

#include <algorithm>
#include <sstream>

namespace torvane::platform::render {

// Packs the loose arguments into a descriptor and records through the other overload, so both
// forms yield the same command. Descriptor fields not set here keep their defaults.
void CommandBuffer::GetTemporaryRT(std::string name, int width, int height, int depthBits, FilterMode filter, RenderTextureFormat format) {
    RenderTextureDescriptor descriptor;
    descriptor.width = width;
    descriptor.height = height;
    descriptor.depthBufferBits = depthBits;
    descriptor.colorFormat = format;
    GetTemporaryRT(std::move(name), descriptor, filter);
}

void CommandBuffer::GetTemporaryRT(std::string name, const RenderTextureDescriptor& descriptor, FilterMode filter) {
    _commands.emplace_back(command::GetTemporaryRT{std::move(name), descriptor, filter});
}

// Reuses the buffer released last, or makes one when none is free. The pointer stays good while
// the lists grow, because only the owning unique_ptr moves, not the buffer.
CommandBuffer* CommandBufferPool::Get(std::string name) {
    std::unique_ptr<CommandBuffer> buffer;
    if (_free.empty()) {
        buffer = std::make_unique<CommandBuffer>();
    } else {
        buffer = std::move(_free.back());
        _free.pop_back();
    }
    buffer->Clear();
    buffer->SetName(std::move(name));
    _inUse.push_back(std::move(buffer));
    ++_taken;
    return _inUse.back().get();
}

void CommandBufferPool::Release(CommandBuffer* buffer) {
    const auto found = std::find_if(_inUse.begin(), _inUse.end(), [buffer](const auto& held) { return held.get() == buffer; });
    // A null pointer, or a buffer already given back, matches nothing here, so the count is not
    // lowered twice.
    if (found == _inUse.end()) return;
    (*found)->Clear();
    // Moved out before the erase, which would otherwise destroy the buffer along with its slot.
    _free.push_back(std::move(*found));
    _inUse.erase(found);
    --_taken;
}

namespace {

// std::visit needs an overload for every alternative of Command; a new command type does not
// compile until it has one here.
struct Describer {
    std::ostringstream& out;
    void operator()(const command::GetTemporaryRT& c) const {
        out << "GetTemporaryRT " << c.name << " " << c.descriptor.width << "x" << c.descriptor.height << " depth "
            << c.descriptor.depthBufferBits << " " << FilterName(c.filter) << " " << FormatName(c.descriptor.colorFormat);
    }
    void operator()(const command::ReleaseTemporaryRT& c) const { out << "ReleaseTemporaryRT " << c.name; }
    void operator()(const command::SetRenderTarget& c) const { out << "SetRenderTarget " << c.target; }
    void operator()(const command::ClearRenderTarget& c) const {
        // With both flags set this reads "ClearRenderTarget colour depth"; the clear value is not
        // written.
        out << "ClearRenderTarget" << (c.color ? " colour" : "") << (c.depth ? " depth" : "");
    }
    void operator()(const command::Blit& c) const {
        out << "Blit " << c.source << " -> " << c.destination;
        if (c.material) {
            out << " " << c.material->shader()->name() << " pass " << c.pass;
        } else {
            out << " copy";
        }
    }
    void operator()(const command::SetGlobalTexture& c) const { out << "SetGlobalTexture " << c.name << " = " << c.target; }
    void operator()(const command::SetGlobalMatrix& c) const { out << "SetGlobalMatrix " << c.name; }
    void operator()(const command::SetGlobalFloat& c) const { out << "SetGlobalFloat " << c.name << " = " << c.value; }
    void operator()(const command::SetViewport& c) const {
        out << "SetViewport " << c.rect.x << "," << c.rect.y << " " << c.rect.width << "x" << c.rect.height;
    }
    void operator()(const command::SetScissor& c) const {
        if (c.rect) {
            out << "EnableScissorRect " << c.rect->x << "," << c.rect->y << " " << c.rect->width << "x" << c.rect->height;
        } else {
            out << "DisableScissorRect";
        }
    }
    void operator()(const command::SetViewProjection&) const { out << "SetViewProjectionMatrices"; }
    void operator()(const command::DrawRenderers& c) const { out << "DrawRenderers " << c.passTag << " mask " << c.layerMask; }
    void operator()(const command::SetInvertCulling& c) const { out << "SetInvertCulling " << (c.invert ? "on" : "off"); }
};

}  // namespace

std::string Describe(const Command& command) {
    std::ostringstream out;
    std::visit(Describer{out}, command);
    return out.str();
}

}  // namespace torvane::platform::render
