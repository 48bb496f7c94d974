#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/render/Material.h"

namespace torvane::platform::render {

// Properties of one renderer laid over its material's when it draws, so that renderers made
// from one material still differ where they must (each racer's badge its own flag).
class MaterialPropertySet {
public:
    void SetTexture(std::string name, std::shared_ptr<const Texture> value) { _properties[std::move(name)] = std::move(value); }
    void SetMainTexture(std::shared_ptr<const Texture> texture) { SetTexture("_MainTex", std::move(texture)); }
    void SetFloat(std::string name, float value) { _properties[std::move(name)] = value; }
    void SetMatrix(std::string name, const engine::Matrix4x4& value) { _properties[std::move(name)] = value; }
    void SetVector(std::string name, engine::Vector4 value) { _properties[std::move(name)] = value; }
    void SetColor(std::string name, engine::Color value) { _properties[std::move(name)] = value; }
    // The fallback when the property is missing or of another kind.
    engine::Vector4 GetVector(std::string_view name, engine::Vector4 fallback = {}) const { return Get<engine::Vector4>(name, fallback); }
    engine::Color GetColor(std::string_view name, engine::Color fallback = engine::Color::White()) const {
        return Get<engine::Color>(name, fallback);
    }

    bool HasProperty(std::string_view name) const { return _properties.find(name) != _properties.end(); }
    bool empty() const { return _properties.empty(); }
    void Clear() { _properties.clear(); }
    const std::map<std::string, Material::Property, std::less<>>& properties() const { return _properties; }

private:
    template <class T>
    T Get(std::string_view name, T fallback) const {
        const auto found = _properties.find(name);
        if (found == _properties.end()) return fallback;
        const T* value = std::get_if<T>(&found->second);
        return value ? *value : fallback;
    }

    std::map<std::string, Material::Property, std::less<>> _properties;
};

}  // namespace torvane::platform::render
