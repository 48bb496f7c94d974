/*
 * Replays recorded commands, in order, as OpenGL calls. Targets are kept by name in three maps,
 * for active temporaries, owned targets and registered ones, and Find searches them in that order.
 * Global textures, matrices and floats are only stored when their commands run; Blit looks them up
 * and hands them to the program it draws with. Programs are linked on first use and kept until the
 * backend is destroyed, so the context must still be current then.
 */
#include "platform/render/pipeline/GlCommandBackend.h"

#include "platform/engine/Debug.h"
#include "platform/render/Gl.h"
#include "platform/render/GlProgram.h"

namespace torvane::platform::render {

namespace {

constexpr const char* kCopyFragment = R"(#version 330 core
in vec2 uv;
uniform sampler2D _MainTex;
out vec4 fragment;
void main() { fragment = texture(_MainTex, uv); }
)";

// The internal format, pixel format and component type that glTexImage2D takes together.
struct GlFormat {
    GLint internal;
    GLenum format;
    GLenum type;
};

// Only the default format depends on the dynamic range; R8 and RGHalf stay the same either way.
GlFormat FormatOf(RenderTextureFormat format, bool highDynamicRange) {
    switch (format) {
        case RenderTextureFormat::R8: return {GL_R8, GL_RED, GL_UNSIGNED_BYTE};
        case RenderTextureFormat::RGHalf: return {GL_RG16F, GL_RG, GL_HALF_FLOAT};
        case RenderTextureFormat::Default: break;
    }
    if (!highDynamicRange) return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
    return {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT};
}

GLuint Link(const char* fragmentSource, const std::string& name) {
    return LinkGlProgram(PassShader::FullScreenVertex(), fragmentSource, name);
}

// Lists the 2D samplers the linked program really uses. A sampler declared but optimised away is
// not an active uniform and does not appear, so Blit spends no texture unit on it.
std::vector<std::string> SamplersOf(GLuint program) {
    std::vector<std::string> samplers;
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[128] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), sizeof name - 1, nullptr, &size, &type, name);
        if (type == GL_SAMPLER_2D) samplers.emplace_back(name);
    }
    return samplers;
}

// Zero names are skipped, as a target without depth has one, and the reset at the end makes a
// second call harmless.
void DeleteTarget(GlCommandBackend::TargetTextures& target) {
    if (target.framebuffer) glDeleteFramebuffers(1, &target.framebuffer);
    if (target.color) glDeleteTextures(1, &target.color);
    if (target.depth) glDeleteTextures(1, &target.depth);
    target = {};
}

// Makes a colour texture, a framebuffer around it and, when asked, a depth texture. Sizes must be
// at least 1; both callers clamp them first.
GlCommandBackend::TargetTextures MakeTarget(int width, int height, RenderTextureFormat format, bool highDynamicRange, FilterMode filter,
                                            int depthBits, bool depthTexture) {
    GlCommandBackend::TargetTextures target;
    target.width = width;
    target.height = height;
    const GlFormat gl = FormatOf(format, highDynamicRange);
    const GLint glFilter = filter == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    glGenTextures(1, &target.color);
    glBindTexture(GL_TEXTURE_2D, target.color);
    // Null data reserves storage only; the contents are undefined until something clears or draws
    // the target.
    glTexImage2D(GL_TEXTURE_2D, 0, gl.internal, width, height, 0, gl.format, gl.type, nullptr);
    // The minifying filter has to be set: OpenGL's default expects mipmaps, and with only level 0
    // the texture would be incomplete for sampling.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, glFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, glFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &target.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.color, 0);
    // Either reason gives the same 24-bit depth texture; the number of bits asked for is not
    // passed on, so 16 and 32 both end up as 24.
    if (depthBits > 0 || depthTexture) {
        glGenTextures(1, &target.depth);
        glBindTexture(GL_TEXTURE_2D, target.depth);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, target.depth, 0);
    }
    // An incomplete framebuffer is reported but still returned, so the caller gets its names
    // either way.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        engine::Debug::LogError(std::string("A ") + FormatName(format) + " target is not complete on this GL");
    }
    return target;
}

}  // namespace

GlCommandBackend::GlCommandBackend(bool highDynamicRange) : _highDynamicRange(highDynamicRange) {
    // A core profile context refuses to draw without a vertex array bound. This one stays empty,
    // since the full-screen triangle reads no vertex buffers.
    glGenVertexArrays(1, &_emptyArray);
    _copy.name = Link(kCopyFragment, "copy");
    _copy.samplers = {"_MainTex"};
}

// Registered entries are left alone: they belong to someone else, or are the depth textures of
// owned targets, which go with their owner.
GlCommandBackend::~GlCommandBackend() {
    for (auto& [name, temporary] : _active) DeleteTarget(temporary.textures);
    for (auto& temporary : _free) DeleteTarget(temporary.textures);
    for (auto& [name, target] : _owned) DeleteTarget(target);
    for (auto& [key, entry] : _programs) glDeleteProgram(entry.second.name);
    glDeleteProgram(_copy.name);
    glDeleteVertexArrays(1, &_emptyArray);
}

const GlCommandBackend::TargetTextures& GlCommandBackend::CreateTarget(const std::string& name, int width, int height,
                                                                       RenderTextureFormat format, bool depthTexture) {
    // Frees an earlier owned target of this name together with its depth entry, so making a target
    // again at a new size does not leak the old textures.
    Forget(name);
    // A map keeps its elements in place, so the returned reference holds until this name is
    // forgotten or made again.
    TargetTextures& target = _owned[name] =
        MakeTarget(std::max(width, 1), std::max(height, 1), format, _highDynamicRange, FilterMode::Point, 0, depthTexture);
    // The depth texture is registered in the colour slot, because TextureNamed returns that slot;
    // a shader can then sample the depth by name.
    if (target.depth) RegisterTexture(name + "Depth", target.depth, target.width, target.height);
    return target;
}

void GlCommandBackend::RegisterTarget(const std::string& name, const TargetTextures& target) { _registered[name] = target; }

void GlCommandBackend::RegisterTexture(const std::string& name, unsigned texture, int width, int height) {
    // Framebuffer 0 marks an entry that can be sampled but not read back: ReadPixels returns
    // nothing for it.
    _registered[name] = TargetTextures{0, texture, 0, width, height};
}

// Deletes GL objects only for owned targets; a registered entry just loses its name. Forgetting an
// owned "A" drops "ADepth" as well, which would otherwise name a deleted texture. Temporaries are
// not touched.
void GlCommandBackend::Forget(const std::string& name) {
    if (const auto owned = _owned.find(name); owned != _owned.end()) {
        DeleteTarget(owned->second);
        _owned.erase(owned);
        _registered.erase(name + "Depth");
    }
    _registered.erase(name);
}

// When a name is in several maps, a temporary hides an owned target, which hides a registered one.
// The pointer is good only as long as that entry stays in its map.
const GlCommandBackend::TargetTextures* GlCommandBackend::Find(const std::string& name) const {
    if (const auto active = _active.find(name); active != _active.end()) return &active->second.textures;
    if (const auto owned = _owned.find(name); owned != _owned.end()) return &owned->second;
    if (const auto registered = _registered.find(name); registered != _registered.end()) return &registered->second;
    return nullptr;
}

// Tries the name as a target first, then as a global texture. A global is followed one step: its
// value must itself name a target, not another global. Returns 0, OpenGL's name for no texture,
// when nothing matches.
unsigned GlCommandBackend::TextureNamed(const std::string& name) const {
    const TargetTextures* target = Find(name);
    if (target == nullptr) {
        const auto global = _globalTextures.find(name);
        if (global != _globalTextures.end()) target = Find(global->second);
    }
    return target ? target->color : 0;
}

std::vector<float> GlCommandBackend::ReadPixels(const std::string& name) const {
    const TargetTextures* target = Find(name);
    if (target == nullptr || target->framebuffer == 0) return {};
    // Four floats per pixel whatever the target's format: a 3x2 target gives 24.
    std::vector<float> pixels(static_cast<std::size_t>(target->width) * static_cast<std::size_t>(target->height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, target->width, target->height, GL_RGBA, GL_FLOAT, pixels.data());
    return pixels;
}

void GlCommandBackend::Upload(const std::string& name, const std::vector<float>& rgba) {
    const TargetTextures* target = Find(name);
    // The data must fit exactly; an unknown name or any other length leaves the target unchanged.
    if (target == nullptr || rgba.size() != static_cast<std::size_t>(target->width) * static_cast<std::size_t>(target->height) * 4) return;
    glBindTexture(GL_TEXTURE_2D, target->color);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, target->width, target->height, GL_RGBA, GL_FLOAT, rgba.data());
}

void GlCommandBackend::UploadDepth(const std::string& name, const std::vector<float>& depth) {
    const TargetTextures* target = Find(name);
    // One float per pixel here, so a 3x2 target takes 6, and the target must have a depth texture
    // of its own.
    if (target == nullptr || target->depth == 0 ||
        depth.size() != static_cast<std::size_t>(target->width) * static_cast<std::size_t>(target->height))
        return;
    glBindTexture(GL_TEXTURE_2D, target->depth);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, target->width, target->height, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
}

// State set by one command lasts beyond the buffer: globals, matrices, scissor and front face
// carry over into the next one until another command changes them.
void GlCommandBackend::Execute(const CommandBuffer& buffer) {
    for (const Command& command : buffer.commands()) {
        if (const auto* get = std::get_if<command::GetTemporaryRT>(&command)) {
            Get(*get);
        } else if (const auto* release = std::get_if<command::ReleaseTemporaryRT>(&command)) {
            Release(release->name);
        } else if (const auto* bind = std::get_if<command::SetRenderTarget>(&command)) {
            Bind(bind->target);
        } else if (const auto* clear = std::get_if<command::ClearRenderTarget>(&command)) {
            GLbitfield mask = 0;
            if (clear->color) {
                glClearColor(clear->value.r, clear->value.g, clear->value.b, clear->value.a);
                mask |= GL_COLOR_BUFFER_BIT;
            }
            if (clear->depth) {
                // glClear obeys the depth mask, and most blits leave depth writes off; without
                // this line the depth would keep its old values.
                glDepthMask(GL_TRUE);
                glClearDepth(1.0);
                mask |= GL_DEPTH_BUFFER_BIT;
            }
            glClear(mask);
        } else if (const auto* blit = std::get_if<command::Blit>(&command)) {
            Blit(*blit);
        } else if (const auto* texture = std::get_if<command::SetGlobalTexture>(&command)) {
            // Only the name is stored. It is resolved at each blit, so the target may be made, or
            // replaced under the same name, after this command.
            _globalTextures[texture->name] = texture->target;
        } else if (const auto* matrix = std::get_if<command::SetGlobalMatrix>(&command)) {
            _globalMatrices[matrix->name] = matrix->value;
        } else if (const auto* value = std::get_if<command::SetGlobalFloat>(&command)) {
            _globalFloats[value->name] = value->value;
        } else if (const auto* viewport = std::get_if<command::SetViewport>(&command)) {
            glViewport(viewport->rect.x, viewport->rect.y, viewport->rect.width, viewport->rect.height);
        } else if (const auto* scissor = std::get_if<command::SetScissor>(&command)) {
            if (scissor->rect) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(scissor->rect->x, scissor->rect->y, scissor->rect->width, scissor->rect->height);
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
        } else if (const auto* matrices = std::get_if<command::SetViewProjection>(&command)) {
            _view = matrices->view;
            _projection = matrices->projection;
        } else if (const auto* draw = std::get_if<command::DrawRenderers>(&command)) {
            if (drawRenderers) drawRenderers(draw->passTag, draw->layerMask, _view, _projection);
        } else if (const auto* culling = std::get_if<command::SetInvertCulling>(&command)) {
            // With inversion off, clockwise triangles are the front faces, the opposite of
            // OpenGL's initial setting.
            glFrontFace(culling->invert ? GL_CCW : GL_CW);
        }
    }
}

void GlCommandBackend::Get(const command::GetTemporaryRT& command) {
    // The old temporary goes back to the pool first, so a repeated request with the same
    // description can get the same textures again.
    if (_active.contains(command.name)) Release(command.name);
    RenderTextureDescriptor descriptor = command.descriptor;
    // Clamped before the search, so that a 0x0 request is stored as 1x1 and finds that 1x1 target
    // again next time.
    descriptor.width = std::max(descriptor.width, 1);
    descriptor.height = std::max(descriptor.height, 1);
    for (auto it = _free.begin(); it != _free.end(); ++it) {
        // The filter must match too, because it was fixed in the texture when it was made. A
        // reused target still holds its previous contents.
        if (it->descriptor == descriptor && it->filter == command.filter) {
            _active[command.name] = std::move(*it);
            // The erase invalidates the iterator, so the loop must end here.
            _free.erase(it);
            return;
        }
    }
    Temporary temporary{MakeTarget(descriptor.width, descriptor.height, descriptor.colorFormat, _highDynamicRange, command.filter,
                                   descriptor.depthBufferBits, false),
                        descriptor, command.filter};
    ++_created;
    _active[command.name] = std::move(temporary);
}

// Deletes nothing: the textures move to the free list for a later Get. An unknown name, or one
// already released, is ignored.
void GlCommandBackend::Release(const std::string& name) {
    const auto found = _active.find(name);
    if (found == _active.end()) return;
    _free.push_back(std::move(found->second));
    _active.erase(found);
}

// Makes a target current and sets the viewport to all of it, so a SetViewport has to come after
// SetRenderTarget to have effect. An unknown name is logged and leaves the binding as it was.
void GlCommandBackend::Bind(const std::string& name) {
    const TargetTextures* target = Find(name);
    if (target == nullptr) {
        engine::Debug::LogError("No render target named " + name);
        return;
    }
    _bound = name;
    glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
    glViewport(0, 0, target->width, target->height);
}

// Links a shader pass on first use and returns the cached program afterwards, or null for a pass
// out of range or one that failed to link. The cache entry holds the shader itself, so its
// address, which serves as the key, cannot pass to another shader while the entry exists.
const GlCommandBackend::Program* GlCommandBackend::ProgramFor(const std::shared_ptr<const PassShader>& shader, int pass) {
    const auto key = std::make_pair(shader.get(), pass);
    if (const auto found = _programs.find(key); found != _programs.end()) return &found->second.second;
    if (_broken.contains(key) || pass < 0 || pass >= shader->passCount()) return nullptr;
    Program program;
    program.name = Link(shader->pass(pass).fragmentSource.c_str(), shader->name() + " pass " + std::to_string(pass));
    if (!program.name) {
        // Remembered so that a failing pass is not linked again on every blit.
        _broken[key] = true;
        return nullptr;
    }
    program.samplers = SamplersOf(program.name);
    return &_programs.emplace(key, std::make_pair(shader, std::move(program))).first->second.second;
}

// Binds the destination, picks the program, fills its uniforms by name, then draws one triangle.
// Uniforms the program lacks have location -1 and are skipped.
void GlCommandBackend::Blit(const command::Blit& command) {
    // CurrentActiveTarget keeps the present binding along with its viewport, so a blit into part
    // of a target is possible.
    if (command.destination != CurrentActiveTarget) Bind(command.destination);
    const Program* program = command.material ? ProgramFor(command.material->shader(), command.pass) : &_copy;
    if (program == nullptr || program->name == 0) return;
    const GLuint name = program->name;
    glUseProgram(name);
    // Units are handed out only to samplers the program has: normally _MainTex gets 0 and the next
    // one 1, but without _MainTex the next one gets 0.
    int unit = 0;
    const auto bindTexture = [&](const char* sampler, unsigned texture) {
        const GLint location = glGetUniformLocation(name, sampler);
        if (location < 0) return;
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, texture);
        glUniform1i(location, unit);
        ++unit;
    };
    bindTexture("_MainTex", TextureNamed(command.source));
    if (const TargetTextures* source = Find(command.source)) {
        const GLint texel = glGetUniformLocation(name, "_MainTex_TexelSize");
        if (texel >= 0) {
            // The size of a texel, then the size in pixels: a 200x100 source gives (0.005, 0.01,
            // 200, 100).
            glUniform4f(texel, 1.0f / static_cast<float>(source->width), 1.0f / static_cast<float>(source->height),
                        static_cast<float>(source->width), static_cast<float>(source->height));
        }
    }
    for (const std::string& sampler : program->samplers) {
        // The sampler's own name is the lookup key, so a shader reads a target or global texture
        // simply by declaring a sampler called the same.
        if (sampler != "_MainTex") bindTexture(sampler.c_str(), TextureNamed(sampler));
    }
    for (const auto& [global, value] : _globalMatrices) {
        const GLint location = glGetUniformLocation(name, global.c_str());
        // GL_FALSE means the sixteen floats from m00 on are read column by column, so the matrix
        // must lie in memory that way.
        if (location >= 0) glUniformMatrix4fv(location, 1, GL_FALSE, &value.m00);
    }
    for (const auto& [global, value] : _globalFloats) {
        const GLint location = glGetUniformLocation(name, global.c_str());
        if (location >= 0) glUniform1f(location, value);
    }
    // Material values come after the globals, so on a shared name the material's value wins.
    if (command.material) {
        for (const auto& [property, value] : command.material->values()) {
            const GLint location = glGetUniformLocation(name, property.c_str());
            if (location < 0) continue;
            if (const auto* f = std::get_if<float>(&value)) {
                glUniform1f(location, *f);
            } else if (const auto* v = std::get_if<engine::Vector4>(&value)) {
                glUniform4f(location, v->x, v->y, v->z, v->w);
            } else if (const auto* m = std::get_if<engine::Matrix4x4>(&value)) {
                glUniformMatrix4fv(location, 1, GL_FALSE, &m->m00);
            } else if (const auto* array = std::get_if<std::vector<engine::Vector4>>(&value); array && !array->empty()) {
                // Uploads the whole array in one call from its first element, which is why an
                // empty one is passed over above.
                glUniform4fv(location, static_cast<GLsizei>(array->size()), &(*array)[0].x);
            }
        }
    }
    // The pass index is in range by now: ProgramFor returned null for any other and the blit
    // ended.
    const bool writesDepth = command.material && command.material->shader()->pass(command.pass).writesDepth;
    if (writesDepth) {
        // OpenGL writes no depth while the depth test is disabled, so the test is switched on and
        // told to let every fragment through.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_ALWAYS);
        glDepthMask(GL_TRUE);
    } else {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
    }
    glDisable(GL_BLEND);
    // Keeps the triangle visible whichever way SetInvertCulling has turned the front faces.
    glDisable(GL_CULL_FACE);
    glBindVertexArray(_emptyArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    // Only the comparison is put back; depth test, depth mask, blending and culling stay as the
    // blit set them.
    if (writesDepth) glDepthFunc(GL_LEQUAL);
    // Later glBindTexture calls, such as those in MakeTarget, then work on unit 0 and not on the
    // last sampler's unit.
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace torvane::platform::render
