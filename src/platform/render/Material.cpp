#include "platform/render/Material.h"

namespace torvane::platform::render {

Material::Material(std::shared_ptr<const Shader> shader, std::string name) : shader_(std::move(shader)), name_(std::move(name)) {
    if (!shader_) shader_ = Shader::Unlit();
}

}  // namespace torvane::platform::render
