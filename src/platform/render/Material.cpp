/*
 * Builds a material, putting Shader::Unlit() in place of a null shader; SetShader makes no such
 * swap.
 */
#include "platform/render/Material.h"

namespace torvane::platform::render {

Material::Material(std::shared_ptr<const Shader> shader, std::string name) : _shader(std::move(shader)), _name(std::move(name)) {
    if (!_shader) _shader = Shader::Unlit();
}

}  // namespace torvane::platform::render
