/*
 * Pairs a shader with named values of four kinds, all kept in one map. The setters insert or
 * replace under a name, and the typed getters look the name up and check which kind is held. A
 * name therefore has one value of one kind at a time, and setting it again with another kind drops
 * the earlier value.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/math/Vector4.h"
#include "platform/render/pipeline/PassShader.h"

namespace torvane::platform::render {

// A pass shader with the values its passes read, by property name.
class PassMaterial {
public:
    using Value = std::variant<float, engine::Vector4, engine::Matrix4x4, std::vector<engine::Vector4>>;

    explicit PassMaterial(std::shared_ptr<const PassShader> shader) : _shader(std::move(shader)) {}

    const std::shared_ptr<const PassShader>& shader() const { return _shader; }

    void SetFloat(std::string name, float value) { _values[std::move(name)] = value; }
    void SetVector(std::string name, engine::Vector4 value) { _values[std::move(name)] = value; }
    // Stored as a Vector4 in r, g, b, a order, so a colour is read back with GetVector.
    void SetColor(std::string name, engine::Color value) { SetVector(std::move(name), {value.r, value.g, value.b, value.a}); }
    void SetMatrix(std::string name, const engine::Matrix4x4& value) { _values[std::move(name)] = value; }
    void SetVectorArray(std::string name, std::vector<engine::Vector4> values) { _values[std::move(name)] = std::move(values); }

    bool HasProperty(std::string_view name) const { return _values.find(name) != _values.end(); }
    float GetFloat(std::string_view name) const { return Get<float>(name); }
    engine::Vector4 GetVector(std::string_view name) const { return Get<engine::Vector4>(name); }
    engine::Matrix4x4 GetMatrix(std::string_view name) const { return Get<engine::Matrix4x4>(name); }
    std::vector<engine::Vector4> GetVectorArray(std::string_view name) const { return Get<std::vector<engine::Vector4>>(name); }

    const std::map<std::string, Value, std::less<>>& values() const { return _values; }

private:
    // A missing name and a value of another kind both give T{}: after SetFloat("_A", 2),
    // GetVector("_A") returns a default Vector4 and does not throw. HasProperty is true for a name
    // of any kind.
    template <class T>
    T Get(std::string_view name) const {
        const auto found = _values.find(name);
        if (found == _values.end()) return T{};
        const T* value = std::get_if<T>(&found->second);
        return value ? *value : T{};
    }

    std::shared_ptr<const PassShader> _shader;
    // std::less<> lets find take a string_view without building a std::string.
    std::map<std::string, Value, std::less<>> _values;
};

}  // namespace torvane::platform::render
