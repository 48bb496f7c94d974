/*
 * Draws meshes and 2D batches with OpenGL, building the GL objects for shaders, textures, meshes
 * and render targets when a draw first needs them. BeginFrame chooses the target, the draws
 * follow, and EndFrame frees objects whose owners have died. The caches are keyed by the owner's
 * address; those of textures, meshes and targets add a weak reference, which tells a new object at
 * a reused address from the old one. Textures and meshes are uploaded again when their version
 * changes. The draws share the context's global state, so they set their own depth and blend
 * modes. The context must be current throughout, destruction included.
 */
#include "platform/render/GlRenderer.h"

#include <cstddef>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/render/Gl.h"
#include "platform/render/GlProgram.h"

namespace torvane::platform::render {

namespace {

// One interleaved vertex as uploaded: 12 bytes of position, 12 of normal, 8 of uv and 4 of colour,
// so the fields start at 0, 12, 24 and 32 in a 36-byte vertex. SetVertexLayout describes these
// same fields to GL, so change both together.
struct MeshVertex {
    float position[3];
    float normal[3];
    float uv[2];
    std::uint8_t color[4];
};

// Records into whichever vertex array and array buffer are bound, so bind both first. The
// locations 0 to 3 must match the inputs of the mesh shaders. Colour bytes are normalised: 255
// reaches the shader as 1.0.
void SetVertexLayout() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, color)));
}

// Depth, blending and culling of a mesh draw. Meshes wind their front faces clockwise in the
// engine's left-handed world, which stays clockwise on the screen; a mirrored view turns it.
// Culling is left off after the draw: the 2D batch and the passes draw with it off.
void SetMeshState(const Material& material, bool invertCulling) {
    // DrawBatch leaves the depth test and depth writes off, so both are switched on again here.
    // With LEQUAL a surface at exactly the depth already stored still passes.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    if (material.opaque) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    if (material.cullBackFaces) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(invertCulling ? GL_CCW : GL_CW);
    } else {
        glDisable(GL_CULL_FACE);
    }
}

// Frees the GL objects of entries whose owner is gone, then drops the entries. The release comes
// first because the entry holds the only record of the GL names. The iterator continues from what
// erase returns, since the erased one is no longer valid.
template <class Map>
void EraseExpired(Map& map, const std::function<void(typename Map::mapped_type&)>& release) {
    for (auto it = map.begin(); it != map.end();) {
        if (it->second.owner.expired()) {
            release(it->second);
            it = map.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace

// Makes the objects that live as long as the renderer, so a context must already be current. The
// single white texel stands in wherever a texture is absent: multiplying by it leaves a colour
// unchanged.
GlRenderer::GlRenderer() {
    glGenTextures(1, &_whiteTexture);
    glBindTexture(GL_TEXTURE_2D, _whiteTexture);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenVertexArrays(1, &_batchArray);
    glGenBuffers(1, &_batchVertices);
    glGenBuffers(1, &_batchIndices);
    glGenBuffers(1, &_instanceBuffer);
    // The vertex array remembers the element buffer bound while it is bound, and each attribute
    // remembers the array buffer current at its pointer call. DrawBatch can therefore bind this
    // array and upload indices without naming the index buffer again.
    glBindVertexArray(_batchArray);
    glBindBuffer(GL_ARRAY_BUFFER, _batchVertices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _batchIndices);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, position)));
    // Location 1, the normal in the mesh layout, is left out; uv and colour keep the mesh
    // locations 2 and 3, and the second uv takes 4.
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, color)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, uv1)));
    glBindVertexArray(0);
}

// Deletes GL names, so the context must still be current. FrameHost declares its renderer after
// the window and the offscreen context, and members are destroyed in reverse order, so the
// renderer goes first.
GlRenderer::~GlRenderer() {
    for (auto& [shader, entry] : _programs) glDeleteProgram(entry.second);
    for (auto& [texture, entry] : _textures) glDeleteTextures(1, &entry.name);
    for (auto& [mesh, entry] : _meshes) {
        glDeleteVertexArrays(1, &entry.vertexArray);
        glDeleteBuffers(1, &entry.vertexBuffer);
        glDeleteBuffers(1, &entry.indexBuffer);
    }
    for (auto& [target, entry] : _targets) {
        glDeleteFramebuffers(1, &entry.framebuffer);
        glDeleteTextures(1, &entry.color);
        glDeleteTextures(1, &entry.depth);
    }
    glDeleteTextures(1, &_whiteTexture);
    glDeleteVertexArrays(1, &_batchArray);
    glDeleteBuffers(1, &_batchVertices);
    glDeleteBuffers(1, &_batchIndices);
    glDeleteBuffers(1, &_instanceBuffer);
}

// glGetString may answer null, for instance without a current context, and a null pointer must not
// reach std::string; "?" takes its place.
std::string GlRenderer::Description() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string("OpenGL ") + (version ? version : "?") + " on " + (renderer ? renderer : "?");
}

// Starts a frame on `target`, or on the default framebuffer when it is null. The target is held
// until EndFrame, so it cannot die in mid-frame. With a target its own size counts, and `width`
// and `height` are only kept as the window size.
void GlRenderer::BeginFrame(int width, int height, std::shared_ptr<RenderTarget> target) {
    _currentTarget = std::move(target);
    _frameTarget = _currentTarget;
    // Kept apart from the frame size so that SwitchTarget can return to the window's size after
    // drawing into a target of another one. A zero size, as a minimised window may have, becomes
    // 1.
    _windowWidth = std::max(width, 1);
    _windowHeight = std::max(height, 1);
    _invertCulling = false;
    _frameWidth = _currentTarget ? _currentTarget->width() : std::max(width, 1);
    _frameHeight = _currentTarget ? _currentTarget->height() : std::max(height, 1);
    glBindFramebuffer(GL_FRAMEBUFFER, _currentTarget ? FramebufferFor(_currentTarget) : 0);
    SetViewport({0, 0, _frameWidth, _frameHeight});
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
}

// Remembers the rectangle as well as setting it: Clear limits itself to it, and DrawBatch puts it
// back after drawing over the full frame.
void GlRenderer::SetViewport(const PixelRect& viewport) {
    _viewport = viewport;
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
}

// Clears colour, depth or both; with neither asked for it changes nothing. The scissor test is off
// afterwards, whatever it was before.
void GlRenderer::Clear(std::optional<engine::Color> color, bool depth) {
    GLbitfield mask = 0;
    if (color) {
        glClearColor(color->r, color->g, color->b, color->a);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        // glClear obeys the depth mask, and DrawBatch leaves that mask off. Without this line a
        // depth clear after a 2D batch would do nothing.
        glDepthMask(GL_TRUE);
        glClearDepth(1.0);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (mask == 0) return;
    // The clear keeps to the viewport, as a camera's does.
    glEnable(GL_SCISSOR_TEST);
    glScissor(_viewport.x, _viewport.y, _viewport.width, _viewport.height);
    glClear(mask);
    glDisable(GL_SCISSOR_TEST);
}

// Answers the linked program, linking on first use, or 0 for a null or broken shader; the callers
// then skip the draw.
unsigned GlRenderer::ProgramFor(const std::shared_ptr<const Shader>& shader) {
    if (!shader || _brokenShaders.contains(shader.get())) return 0;
    const auto found = _programs.find(shader.get());
    if (found != _programs.end()) return found->second.second;
    const GLuint program = LinkGlProgram(shader->vertexSource().c_str(), shader->fragmentSource().c_str(), shader->name());
    if (!program) {
        // Remembering the failure keeps a broken shader from being compiled and logged again at
        // each draw.
        _brokenShaders.insert(shader.get());
        return 0;
    }
    // The entry shares ownership of the shader, so its address cannot be reused while the program
    // is cached. Programs therefore stay until the renderer is destroyed, unlike the other cached
    // objects.
    _programs.emplace(shader.get(), std::make_pair(shader, program));
    return program;
}

// Answers the GL name for a texture, uploading its pixels if they are new or changed; a null or
// empty one gives the white texel. An upload binds to the active unit, so choose the unit before
// calling. The white texel is returned unbound, so callers bind the result themselves.
unsigned GlRenderer::TextureFor(const std::shared_ptr<const Texture>& texture) {
    if (!texture || texture->pixels().empty()) return _whiteTexture;
    auto& entry = _textures[texture.get()];
    if (entry.owner.lock() != texture) {
        // A new texture, or a dead one's address reused.
        if (entry.name) glDeleteTextures(1, &entry.name);
        entry = {};
        entry.owner = texture;
    }
    if (!entry.name) glGenTextures(1, &entry.name);
    glBindTexture(GL_TEXTURE_2D, entry.name);
    if (entry.version != texture->version()) {
        const PixelImage& pixels = texture->pixels();
        // Rows go up from the bottom in GL, so v = 0 is the picture's last row: flip on upload.
        std::vector<std::uint8_t> flipped(pixels.rgba.size());
        const std::size_t row = static_cast<std::size_t>(pixels.width) * 4;
        // In a picture 3 rows high, row 0 goes to row 2, row 1 stays and row 2 goes to row 0.
        for (int y = 0; y < pixels.height; ++y) {
            std::memcpy(flipped.data() + row * static_cast<std::size_t>(pixels.height - 1 - y),
                        pixels.rgba.data() + row * static_cast<std::size_t>(y), row);
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels.width, pixels.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
        // The filter is read only along with an upload, so a changed filter takes effect with the
        // next new version. Smooth also magnifies with GL_LINEAR, as mipmaps serve only
        // minification.
        const GLint filter = texture->filter() == Texture::Filter::Nearest ? GL_NEAREST : GL_LINEAR;
        if (texture->filter() == Texture::Filter::Smooth) {
            // The level limit has to be set before the mipmaps are generated, because
            // glGenerateMipmap stops at it.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, Texture::SmoothLevels);
            glGenerateMipmap(GL_TEXTURE_2D);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        } else {
            // The same GL texture may have had mipmaps from an earlier upload; level 0 is now the
            // only one in use.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        entry.version = texture->version();
    }
    return entry.name;
}

// Answers the mesh's GL objects and leaves its vertex array bound, which both mesh draws rely on.
// The mesh must not be null. A dead mesh's entry at the same address is freed and started afresh;
// a living mesh keeps its buffers and only has them refilled when its version changes.
const GlRenderer::CachedMesh* GlRenderer::MeshFor(const std::shared_ptr<const Mesh>& mesh) {
    auto& entry = _meshes[mesh.get()];
    if (entry.owner.lock() != mesh) {
        if (entry.vertexArray) {
            glDeleteVertexArrays(1, &entry.vertexArray);
            glDeleteBuffers(1, &entry.vertexBuffer);
            glDeleteBuffers(1, &entry.indexBuffer);
        }
        entry = {};
        entry.owner = mesh;
    }
    if (!entry.vertexArray) {
        glGenVertexArrays(1, &entry.vertexArray);
        glGenBuffers(1, &entry.vertexBuffer);
        glGenBuffers(1, &entry.indexBuffer);
        glBindVertexArray(entry.vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, entry.vertexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, entry.indexBuffer);
        SetVertexLayout();
    }
    glBindVertexArray(entry.vertexArray);
    if (entry.version != mesh->version()) {
        const auto& positions = mesh->positions();
        std::vector<MeshVertex> vertices(positions.size());
        for (std::size_t i = 0; i < positions.size(); ++i) {
            MeshVertex& vertex = vertices[i];
            // Normals, uvs and colours may be shorter than the positions: the missing ones become
            // up, zero and white. With 4 positions and 2 colours, vertices 2 and 3 are white.
            const engine::Vector3 normal = i < mesh->normals().size() ? mesh->normals()[i] : engine::Vector3::Up();
            const engine::Vector2 uv = i < mesh->uvs().size() ? mesh->uvs()[i] : engine::Vector2::Zero();
            const engine::Color32 color = i < mesh->colors().size() ? mesh->colors()[i] : engine::Color32(255, 255, 255, 255);
            vertex = {{positions[i].x, positions[i].y, positions[i].z},
                      {normal.x, normal.y, normal.z},
                      {uv.x, uv.y},
                      {color.r, color.g, color.b, color.a}};
        }
        // The array buffer binding is not part of the vertex array, so it must be set again before
        // the upload. The index buffer came back with the vertex array bound above.
        glBindBuffer(GL_ARRAY_BUFFER, entry.vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(), GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices().size() * sizeof(std::uint32_t)),
                     mesh->indices().data(), GL_STATIC_DRAW);
        entry.indexCount = static_cast<int>(mesh->indices().size());
        entry.version = mesh->version();
    }
    return &entry;
}

// Redirects drawing to `target`, or back to the frame's own target when it is null, and resets the
// viewport to the full new size. Passing the answer to a later call restores what was current
// before.
std::shared_ptr<RenderTarget> GlRenderer::SwitchTarget(std::shared_ptr<RenderTarget> target) {
    // Null stands for the frame's own target. Going from the frame to A answers null, and from A
    // to B answers A; giving back A and then null unwinds both steps.
    std::shared_ptr<RenderTarget> previous = _currentTarget == _frameTarget ? nullptr : _currentTarget;
    _currentTarget = target ? std::move(target) : _frameTarget;
    _frameWidth = _currentTarget ? _currentTarget->width() : _windowWidth;
    _frameHeight = _currentTarget ? _currentTarget->height() : _windowHeight;
    glBindFramebuffer(GL_FRAMEBUFFER, _currentTarget ? FramebufferFor(_currentTarget) : 0);
    SetViewport({0, 0, _frameWidth, _frameHeight});
    return previous;
}

// Answers the GL names behind a target, creating them if needed, or zeros for null. FramebufferFor
// runs first because it fills the entry that is then looked up.
GlRenderer::TargetObjects GlRenderer::ObjectsOf(const std::shared_ptr<const RenderTarget>& target) {
    if (!target) return {};
    FramebufferFor(target);
    const CachedTarget& entry = _targets[target.get()];
    return {entry.framebuffer, entry.color, entry.depth};
}

// Zeros when the frame draws straight to the window, whose default framebuffer has no textures to
// hand out.
GlRenderer::TargetObjects GlRenderer::FrameObjects() { return _frameTarget ? ObjectsOf(_frameTarget) : TargetObjects{}; }

// Answers the target's framebuffer, making it with its colour and depth textures on first use.
// Size and format are read only at that time.
unsigned GlRenderer::FramebufferFor(const std::shared_ptr<const RenderTarget>& target) {
    auto& entry = _targets[target.get()];
    if (entry.owner.lock() != target) {
        if (entry.framebuffer) {
            glDeleteFramebuffers(1, &entry.framebuffer);
            glDeleteTextures(1, &entry.color);
            glDeleteTextures(1, &entry.depth);
        }
        entry = {};
        entry.owner = target;
        // A target may first be met in the middle of a draw, when a material samples it. The
        // framebuffer bound at that point is put back at the end, or the draw would land in the
        // new target.
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        const bool half = target->format() == RenderTarget::Format::Rgba16F;
        glGenTextures(1, &entry.color);
        glBindTexture(GL_TEXTURE_2D, entry.color);
        glTexImage2D(GL_TEXTURE_2D, 0, half ? GL_RGBA16F : GL_RGBA8, target->width(), target->height(), 0, GL_RGBA,
                     half ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Depth as a texture: the effects read it.
        glGenTextures(1, &entry.depth);
        glBindTexture(GL_TEXTURE_2D, entry.depth);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, target->width(), target->height(), 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenFramebuffers(1, &entry.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, entry.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, entry.color, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, entry.depth, 0);
        // An incomplete framebuffer is logged when it is made but still cached and returned, so
        // the message does not come back with each frame.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            engine::Debug::LogError("Render target " + target->name() + " is not complete on this GL");
        }
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    }
    return entry.framebuffer;
}

// Sets the material's values on `program`, which must already be in use because glUniform acts on
// the current program. Textures take units from 0 upwards, and the answer is the first unit left
// free; DrawBatch puts the run's own texture there.
int GlRenderer::ApplyProperties(unsigned program, const Material& material, const MaterialPropertySet* overrides) {
    int unit = 0;
    bool mainTextureSet = false;
    const auto apply = [&](const std::string& name, const Material::Property& property) {
        const GLint location = glGetUniformLocation(program, name.c_str());
        // A property the shader does not use is skipped before it can take a texture unit.
        if (location < 0) return;
        if (const auto* value = std::get_if<float>(&property)) {
            glUniform1f(location, *value);
        } else if (const auto* vector = std::get_if<engine::Vector4>(&property)) {
            glUniform4f(location, vector->x, vector->y, vector->z, vector->w);
        } else if (const auto* color = std::get_if<engine::Color>(&property)) {
            glUniform4f(location, color->r, color->g, color->b, color->a);
        } else if (const auto* matrix = std::get_if<engine::Matrix4x4>(&property)) {
            // Reads sixteen floats in a row from m00 and, with GL_FALSE, takes them column by
            // column. The matrix fields must stay in that order in memory.
            glUniformMatrix4fv(location, 1, GL_FALSE, &matrix->m00);
        } else if (const auto* texture = std::get_if<std::shared_ptr<const Texture>>(&property)) {
            glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
            glBindTexture(GL_TEXTURE_2D, TextureFor(*texture));
            glUniform1i(location, unit);
            mainTextureSet = mainTextureSet || name == "_MainTex";
            ++unit;
        } else if (const auto* target = std::get_if<std::shared_ptr<const RenderTarget>>(&property)) {
            // Sampling a texture while drawing into it is undefined in GL, so the current target
            // is replaced by the white texel, as is a null one.
            const GLuint color = *target && target->get() != _currentTarget.get() ? ObjectsOf(*target).color : _whiteTexture;
            glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
            glBindTexture(GL_TEXTURE_2D, color);
            glUniform1i(location, unit);
            ++unit;
        }
    };
    // An overridden property is left out here, so it is set once, from the overrides, and takes no
    // second texture unit.
    for (const auto& [name, property] : material.properties()) {
        if (overrides == nullptr || !overrides->HasProperty(name)) apply(name, property);
    }
    if (overrides != nullptr) {
        for (const auto& [name, property] : overrides->properties()) apply(name, property);
    }
    // A uniform nobody sets is zero after linking, which would tint the mesh black and
    // transparent; white leaves its colours alone.
    if (!material.HasProperty("_Color") && (overrides == nullptr || !overrides->HasProperty("_Color"))) {
        const GLint location = glGetUniformLocation(program, "_Color");
        if (location >= 0) glUniform4f(location, 1.0f, 1.0f, 1.0f, 1.0f);
    }
    if (!mainTextureSet) {
        const GLint location = glGetUniformLocation(program, "_MainTex");
        if (location >= 0) {
            glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
            glBindTexture(GL_TEXTURE_2D, _whiteTexture);
            glUniform1i(location, unit);
            ++unit;
        }
    }
    // Other code binds textures without choosing a unit, so unit 0 is made active again.
    glActiveTexture(GL_TEXTURE0);
    return unit;
}

// Draws one mesh at `model`. An empty mesh or a shader that did not build draws nothing.
// ApplyProperties needs the program in use, and the draw call needs the vertex array MeshFor
// leaves bound.
void GlRenderer::DrawMesh(const std::shared_ptr<const Mesh>& mesh, const Material& material, const MaterialPropertySet* overrides,
                          const engine::Matrix4x4& model, const engine::Matrix4x4& viewProjection) {
    if (!mesh || mesh->indices().empty()) return;
    const GLuint program = ProgramFor(material.shader());
    if (!program) return;
    glUseProgram(program);
    // The model matrix stands on the right, so a vertex goes to world space first and then to clip
    // space. GL ignores a uniform location of -1, so a shader may do without either matrix.
    const engine::Matrix4x4 modelViewProjection = viewProjection * model;
    glUniformMatrix4fv(glGetUniformLocation(program, "_ModelViewProjection"), 1, GL_FALSE, &modelViewProjection.m00);
    glUniformMatrix4fv(glGetUniformLocation(program, "_Model"), 1, GL_FALSE, &model.m00);
    ApplyProperties(program, material, overrides);
    const CachedMesh* cached = MeshFor(mesh);
    SetMeshState(material, _invertCulling);
    glDrawElements(GL_TRIANGLES, cached->indexCount, GL_UNSIGNED_INT, nullptr);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

// Draws the mesh once per record in `instances`, a record being `stride` vectors. Placement has to
// come from those records, as no model matrix is set. A stride outside the allowed range draws
// nothing.
void GlRenderer::DrawMeshInstanced(const std::shared_ptr<const Mesh>& mesh, const Material& material, const MaterialPropertySet* overrides,
                                   std::span<const engine::Vector4> instances, int stride, const engine::Matrix4x4& viewProjection) {
    if (!mesh || mesh->indices().empty() || stride < kMinInstanceStride || stride > kMaxInstanceStride) return;
    // Rounds down: 10 vectors at stride 4 give 2 instances, and the last 2 vectors are not
    // uploaded.
    const auto count = static_cast<GLsizei>(instances.size() / static_cast<std::size_t>(stride));
    if (count == 0) return;
    const GLuint program = ProgramFor(material.shader());
    if (!program) return;
    glUseProgram(program);
    glUniformMatrix4fv(glGetUniformLocation(program, "_ViewProjection"), 1, GL_FALSE, &viewProjection.m00);
    ApplyProperties(program, material, overrides);
    const CachedMesh* cached = MeshFor(mesh);
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(static_cast<std::size_t>(count) * static_cast<std::size_t>(stride) * sizeof(engine::Vector4)),
                 instances.data(), GL_STREAM_DRAW);
    const auto strideBytes = static_cast<GLsizei>(static_cast<std::size_t>(stride) * sizeof(engine::Vector4));
    // Each vector of a record gets its own location from 5 up, past the mesh's own 0 to 3. A
    // stride of 3 uses 5, 6 and 7, starting 0, 1 and 2 vectors into the record.
    for (int i = 0; i < stride; ++i) {
        const auto location = static_cast<GLuint>(5 + i);
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, strideBytes,
                              reinterpret_cast<void*>(static_cast<std::size_t>(i) * sizeof(engine::Vector4)));
        // A divisor of 1 moves to the next record per instance instead of per vertex.
        glVertexAttribDivisor(location, 1);
    }
    SetMeshState(material, _invertCulling);
    glDrawElementsInstanced(GL_TRIANGLES, cached->indexCount, GL_UNSIGNED_INT, nullptr, count);
    glDisable(GL_CULL_FACE);
    // The mesh's own vertex array serves plain draws too: leave it as it was.
    for (int i = 0; i < stride; ++i) {
        const auto location = static_cast<GLuint>(5 + i);
        glVertexAttribDivisor(location, 0);
        glDisableVertexAttribArray(location);
    }
    glBindVertexArray(0);
}

// Uploads the whole batch once, then draws its commands in order, since later ones blend over
// earlier ones. The locals below mirror the GL state, so a change of that state inside the loop
// must update them too.
void GlRenderer::DrawBatch(const Batch2D& batch) {
    if (batch.empty()) return;
    const GLuint uiProgram = ProgramFor(Shader::Ui());
    // A software renderer pays for the texture read on every pixel of a panel.
    const GLuint plainProgram = ProgramFor(Shader::UiPlain());
    // Batches cover the whole frame whatever the camera's viewport. Calling glViewport directly
    // leaves `_viewport` untouched, so the last line can restore it.
    glViewport(0, 0, _frameWidth, _frameHeight);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that a translucent panel does not thin the target. Alpha 0.5
    // over 1.0 gives 0.5 + 1.0 * 0.5 = 1.0; with the colour factors it would be 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(_batchArray);
    glBindBuffer(GL_ARRAY_BUFFER, _batchVertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.vertices().size() * sizeof(Vertex2D)), batch.vertices().data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.indices().size() * sizeof(std::uint32_t)), batch.indices().data(),
                 GL_STREAM_DRAW);
    GLuint bound = 0;
    const Material* boundMaterial = nullptr;
    GLint mainTextureUnit = 0;
    bool blending = true;
    // State a run leaves as the last one set it is not set again: each change makes a
    // software renderer look its shader variant up anew.
    const Texture* boundTexture = nullptr;
    bool textureKnown = false;
    std::optional<PixelRect> scissor;
    bool scissorKnown = false;
    for (const Batch2D::Command& command : batch.commands()) {
        if (command.indexCount == 0) continue;
        // The two flags are opposites, so being equal means the blend state is wrong for this
        // command. An opaque command while blending is on (both true) turns it off.
        if (command.opaque == blending) {
            blending = !command.opaque;
            if (blending) {
                glEnable(GL_BLEND);
            } else {
                glDisable(GL_BLEND);
            }
        }
        const Material* material = command.material.get();
        // A material brings its own shader. Without one, a textured command uses the UI shader and
        // an untextured one the plain shader; if the plain one did not build, the UI shader draws
        // it with the white texel.
        const GLuint program = material ? ProgramFor(material->shader()) : command.texture || !plainProgram ? uiProgram : plainProgram;
        if (!program) continue;
        // Two materials can share one program and still differ in their properties, so the
        // material is compared as well.
        if (program != bound || material != boundMaterial) {
            glUseProgram(program);
            glUniform2f(glGetUniformLocation(program, "_ScreenSize"), static_cast<float>(_frameWidth), static_cast<float>(_frameHeight));
            // The run's texture is the main one whatever the material holds, as a graphic's
            // picture is: it takes the unit after the material's own textures.
            mainTextureUnit = material ? ApplyProperties(program, *material, nullptr) : 0;
            if (material) textureKnown = false;
            glUniform1i(glGetUniformLocation(program, "_MainTex"), mainTextureUnit);
            glUniform1f(glGetUniformLocation(program, "_Time"), batch.time());
            bound = program;
            boundMaterial = material;
        }
        // Nothing is known of the scissor state before the first drawn command, so that one sets
        // it even when it has no clip.
        if (!scissorKnown || command.clip != scissor) {
            if (command.clip) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(command.clip->x, command.clip->y, command.clip->width, command.clip->height);
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            scissor = command.clip;
            scissorKnown = true;
        }
        // The plain shader reads no texture: what is bound stays for the next run that does.
        const bool plain = program == plainProgram && !material;
        if (!plain && (!textureKnown || material || command.texture.get() != boundTexture)) {
            glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + mainTextureUnit));
            glBindTexture(GL_TEXTURE_2D, TextureFor(command.texture));
            glActiveTexture(GL_TEXTURE0);
            boundTexture = command.texture.get();
            // A material's own textures start at unit 0 and may have replaced what was bound
            // there, so after a material run the next textured run binds again.
            textureKnown = !material;
        }
        // With an element buffer bound, the pointer argument is a byte offset: a run starting at
        // index 6 begins at byte 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<std::uintptr_t>(command.firstIndex) * sizeof(std::uint32_t)));
    }
    // A clip left on would also cut the mesh draws that follow. Depth test and depth writes stay
    // off; SetMeshState and Clear turn on what they need.
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glViewport(_viewport.x, _viewport.y, _viewport.width, _viewport.height);
}

// Copies the current target into a picture with its top row first. Call it before EndFrame and
// with the wanted target current, as it reads the bound framebuffer at the current frame size. GL
// has to finish the pending drawing first.
PixelImage GlRenderer::ReadPixels() {
    PixelImage image;
    image.width = _frameWidth;
    image.height = _frameHeight;
    const std::size_t row = static_cast<std::size_t>(_frameWidth) * 4;
    const std::size_t size = row * static_cast<std::size_t>(_frameHeight);
    // Read into the kept buffer and copy each row once, bottom row last (GL's rows go up from
    // the bottom): a frame's picture is neither cleared first nor swapped in place.
    _readBack.resize(size);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _frameWidth, _frameHeight, GL_RGBA, GL_UNSIGNED_BYTE, _readBack.data());
    image.rgba.reserve(size);
    // At a height of 3 the rows are appended in the order 2, 1, 0, the reverse of the flip in
    // TextureFor.
    for (int y = _frameHeight - 1; y >= 0; --y) {
        const auto first = _readBack.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y));
        image.rgba.insert(image.rgba.end(), first, first + static_cast<std::ptrdiff_t>(row));
    }
    return image;
}

// Submits the frame's commands and tidies up. Showing the picture in a window is not done here.
void GlRenderer::EndFrame() {
    glFlush();
    const GLenum error = glGetError();
    // Only the first error in the renderer's life is logged, so a fault that repeats does not fill
    // the log frame after frame.
    if (error != GL_NO_ERROR && !_reportedError) {
        _reportedError = true;
        engine::Debug::LogError("OpenGL reported error " + std::to_string(error) + " during a frame");
    }
    // Runs while the frame's targets are still held, so they do not count as expired in this
    // sweep.
    ReleaseUnused();
    _currentTarget.reset();
    _frameTarget.reset();
}

// Needs a current context. Programs are not swept, because their entries keep the shaders alive.
void GlRenderer::ReleaseUnused() {
    EraseExpired<decltype(_textures)>(_textures, [](Cached<Texture>& entry) { glDeleteTextures(1, &entry.name); });
    EraseExpired<decltype(_meshes)>(_meshes, [](CachedMesh& entry) {
        glDeleteVertexArrays(1, &entry.vertexArray);
        glDeleteBuffers(1, &entry.vertexBuffer);
        glDeleteBuffers(1, &entry.indexBuffer);
    });
    EraseExpired<decltype(_targets)>(_targets, [](CachedTarget& entry) {
        glDeleteFramebuffers(1, &entry.framebuffer);
        glDeleteTextures(1, &entry.color);
        glDeleteTextures(1, &entry.depth);
    });
}

}  // namespace torvane::platform::render
