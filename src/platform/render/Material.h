#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/math/Vector4.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"

namespace torvane::platform::render {

// A shader with named properties ("_Color", "_MainTex", "_LerpFactor"). Copies are
// independent, as a graphic's own material is a copy of the shared one.
class Material {
public:
    using Property = std::variant<float, engine::Vector4, engine::Color, engine::Matrix4x4, std::shared_ptr<const Texture>,
                                  std::shared_ptr<const RenderTarget>>;

    explicit Material(std::shared_ptr<const Shader> shader, std::string name = {});

    const std::shared_ptr<const Shader>& shader() const { return _shader; }
    void SetShader(std::shared_ptr<const Shader> shader) { _shader = std::move(shader); }
    const std::string& name() const { return _name; }

    void SetFloat(std::string name, float value) { _properties[std::move(name)] = value; }
    void SetVector(std::string name, engine::Vector4 value) { _properties[std::move(name)] = value; }
    void SetColor(std::string name, engine::Color value) { _properties[std::move(name)] = value; }
    void SetMatrix(std::string name, const engine::Matrix4x4& value) { _properties[std::move(name)] = value; }
    void SetTexture(std::string name, std::shared_ptr<const Texture> value) { _properties[std::move(name)] = std::move(value); }
    // A target's colour as the texture.
    void SetTexture(std::string name, std::shared_ptr<const RenderTarget> value) { _properties[std::move(name)] = std::move(value); }

    bool HasProperty(std::string_view name) const { return _properties.find(name) != _properties.end(); }
    // The fallback when the property is missing or of another kind.
    float GetFloat(std::string_view name, float fallback = 0.0f) const { return Get<float>(name, fallback); }
    engine::Vector4 GetVector(std::string_view name, engine::Vector4 fallback = {}) const { return Get<engine::Vector4>(name, fallback); }
    engine::Color GetColor(std::string_view name, engine::Color fallback = engine::Color::White()) const {
        return Get<engine::Color>(name, fallback);
    }
    std::shared_ptr<const Texture> GetTexture(std::string_view name) const { return Get<std::shared_ptr<const Texture>>(name, nullptr); }

    // "_Color" and "_MainTex", the two every built-in shader reads.
    engine::Color color() const { return GetColor("_Color"); }
    void SetColor(engine::Color value) { SetColor("_Color", value); }
    std::shared_ptr<const Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<const Texture> texture) { SetTexture("_MainTex", std::move(texture)); }

    const std::map<std::string, Property, std::less<>>& properties() const { return _properties; }

    // Back faces are not drawn (the renderer's culling winding decides which are back).
    bool cullBackFaces = false;
    // Written as the shader gives it, without blending over what is there: for a shader whose
    // alpha is always one, where the blend would change nothing and cost every pixel.
    bool opaque = false;

private:
    template <class T>
    T Get(std::string_view name, T fallback) const {
        const auto found = _properties.find(name);
        if (found == _properties.end()) return fallback;
        const T* value = std::get_if<T>(&found->second);
        return value ? *value : fallback;
    }

    std::shared_ptr<const Shader> _shader;
    std::string _name;
    std::map<std::string, Property, std::less<>> _properties;
};

}  // namespace torvane::platform::render
