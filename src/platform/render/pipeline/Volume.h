#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector2.h"

namespace torvane::platform::render {

// One setting of a volume component: its default, and the value of a volume that overrides it.
class VolumeParameterBase {
public:
    explicit VolumeParameterBase(std::string name) : _name(std::move(name)) {}
    virtual ~VolumeParameterBase() = default;

    const std::string& name() const { return _name; }
    bool overrideState() const { return _overrideState; }
    // From numbers, as scene files give them: a bool from 0 or not, an integer rounded, a
    // colour from four, a range from two. False when the count does not fit.
    virtual bool OverrideFromNumbers(std::span<const float> numbers) = 0;
    virtual void CopyFrom(const VolumeParameterBase& other) = 0;
    virtual void ResetToDefault() = 0;

protected:
    bool _overrideState = false;

private:
    std::string _name;
};

template <class T>
class VolumeParameter final : public VolumeParameterBase {
public:
    VolumeParameter(std::string name, T defaultValue, std::optional<T> min = std::nullopt, std::optional<T> max = std::nullopt)
        : VolumeParameterBase(std::move(name)), _default(defaultValue), _value(defaultValue), _min(min), _max(max) {}

    const T& value() const { return _value; }
    // Values set are held to the range; the default is not, and stands until a value is set.
    void Override(T value) {
        if constexpr (std::is_arithmetic_v<T>) {
            if (_min) value = std::max(value, *_min);
            if (_max) value = std::min(value, *_max);
        }
        _value = value;
        _overrideState = true;
    }
    bool OverrideFromNumbers(std::span<const float> numbers) override;
    void CopyFrom(const VolumeParameterBase& other) override {
        const auto* same = dynamic_cast<const VolumeParameter<T>*>(&other);
        if (same != nullptr && same->overrideState()) Override(same->value());
    }
    void ResetToDefault() override {
        _value = _default;
        _overrideState = false;
    }

private:
    T _default;
    T _value;
    std::optional<T> _min;
    std::optional<T> _max;
};

// A range of two floats (x..y), each held to [min, max].
struct FloatRange {
    float x = 0.0f;
    float y = 0.0f;
};

// One effect's settings as volumes give them. A subclass lists its parameters in order in
// its constructor; whether the effect runs is IsActive.
class VolumeComponent {
public:
    virtual ~VolumeComponent() = default;
    virtual std::string_view name() const = 0;
    virtual bool IsActive() const = 0;
    virtual bool IsTileCompatible() const { return false; }
    virtual std::unique_ptr<VolumeComponent> MakeDefault() const = 0;

    const std::vector<VolumeParameterBase*>& parameters() const { return _parameters; }
    VolumeParameterBase* Find(std::string_view parameter) const;
    // Takes every parameter the other overrides.
    void OverrideFrom(const VolumeComponent& other);
    void ResetToDefaults();

protected:
    void Register(std::initializer_list<VolumeParameterBase*> parameters) { _parameters.assign(parameters); }

private:
    std::vector<VolumeParameterBase*> _parameters;
};

// A volume's settings: at most one component of each kind.
class VolumeProfile {
public:
    VolumeProfile() = default;
    VolumeProfile(const VolumeProfile& other);
    VolumeProfile& operator=(const VolumeProfile& other);
    VolumeProfile(VolumeProfile&&) = default;
    VolumeProfile& operator=(VolumeProfile&&) = default;

    template <class T>
    T& Add() {
        if (T* held = Get<T>()) return *held;
        auto component = std::make_unique<T>();
        T& added = *component;
        _components.push_back(std::move(component));
        return added;
    }
    void Add(std::unique_ptr<VolumeComponent> component);
    template <class T>
    T* Get() const {
        for (const auto& component : _components) {
            if (auto* typed = dynamic_cast<T*>(component.get())) return typed;
        }
        return nullptr;
    }
    VolumeComponent* Find(std::string_view name) const;
    const std::vector<std::unique_ptr<VolumeComponent>>& components() const { return _components; }

private:
    std::vector<std::unique_ptr<VolumeComponent>> _components;
};

// The settings a camera sees this frame: the stack's components reset to their defaults,
// then overridden by each volume in order of priority (the higher last), then by the
// camera's own overrides. A kind the stack was not made with is absent.
class VolumeStack {
public:
    template <class T>
    void Register() {
        _components.Add<T>();
    }
    template <class T>
    const T* Get() const {
        return _components.Get<T>();
    }
    struct Volume {
        const VolumeProfile* profile = nullptr;
        float priority = 0.0f;
    };
    void Evaluate(std::span<const Volume> volumes, const VolumeProfile* cameraOverrides = nullptr);
    const VolumeProfile& components() const { return _components; }

private:
    VolumeProfile _components;
};

template <>
bool VolumeParameter<bool>::OverrideFromNumbers(std::span<const float> numbers);
template <>
bool VolumeParameter<float>::OverrideFromNumbers(std::span<const float> numbers);
template <>
bool VolumeParameter<int>::OverrideFromNumbers(std::span<const float> numbers);
template <>
bool VolumeParameter<engine::Color>::OverrideFromNumbers(std::span<const float> numbers);
template <>
bool VolumeParameter<FloatRange>::OverrideFromNumbers(std::span<const float> numbers);
template <>
void VolumeParameter<FloatRange>::Override(FloatRange value);

}  // namespace torvane::platform::render
