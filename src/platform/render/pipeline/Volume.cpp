/*
 * Turns numbers into typed parameter values and blends the settings of volumes into those a camera
 * sees. Evaluate drives the blend: it resets each registered component, then calls OverrideFrom
 * for each matching one, which copies parameter by parameter. Only overridden parameters are
 * copied, so an unset one lets the value below it show through.
 */
#include "platform/render/pipeline/Volume.h"

#include <cmath>

namespace torvane::platform::render {

template <>
bool VolumeParameter<bool>::OverrideFromNumbers(std::span<const float> numbers) {
    if (numbers.size() != 1) return false;
    Override(numbers[0] != 0.0f);
    return true;
}

template <>
bool VolumeParameter<float>::OverrideFromNumbers(std::span<const float> numbers) {
    // Rejected input leaves the value and override state as they were. NaN has to be stopped here,
    // because the std::max and std::min in Override would let it through.
    if (numbers.size() != 1 || !std::isfinite(numbers[0])) return false;
    Override(numbers[0]);
    return true;
}

template <>
bool VolumeParameter<int>::OverrideFromNumbers(std::span<const float> numbers) {
    // The size limit comes before the conversion so that the rounded number fits an int. Halves
    // round away from zero: 2.5 gives 3 and -2.5 gives -3.
    if (numbers.size() != 1 || !std::isfinite(numbers[0]) || std::abs(numbers[0]) > 1e6f) return false;
    Override(static_cast<int>(std::lround(numbers[0])));
    return true;
}

template <>
bool VolumeParameter<engine::Color>::OverrideFromNumbers(std::span<const float> numbers) {
    if (numbers.size() != 4) return false;
    for (const float n : numbers) {
        if (!std::isfinite(n)) return false;
    }
    Override(engine::Color(numbers[0], numbers[1], numbers[2], numbers[3]));
    return true;
}

// FloatRange is not arithmetic, so the general Override would store it unclamped. The lower limit
// is the x of _min and the upper the y of _max: with limits 0 and 1, (-0.5, 1.5) becomes (0, 1).
template <>
void VolumeParameter<FloatRange>::Override(FloatRange value) {
    const auto hold = [this](float v) {
        if (_min) v = std::max(v, _min->x);
        if (_max) v = std::min(v, _max->y);
        return v;
    };
    _value = {hold(value.x), hold(value.y)};
    _overrideState = true;
}

template <>
bool VolumeParameter<FloatRange>::OverrideFromNumbers(std::span<const float> numbers) {
    if (numbers.size() != 2 || !std::isfinite(numbers[0]) || !std::isfinite(numbers[1])) return false;
    Override(FloatRange{numbers[0], numbers[1]});
    return true;
}

VolumeParameterBase* VolumeComponent::Find(std::string_view parameter) const {
    for (VolumeParameterBase* held : _parameters) {
        if (held->name() == parameter) return held;
    }
    return nullptr;
}

// Pairs parameters by position, not name, so both components should be of the same class with the
// same registration order. CopyFrom skips a parameter whose type differs.
void VolumeComponent::OverrideFrom(const VolumeComponent& other) {
    const auto& theirs = other.parameters();
    for (std::size_t i = 0; i < _parameters.size() && i < theirs.size(); ++i) _parameters[i]->CopyFrom(*theirs[i]);
}

void VolumeComponent::ResetToDefaults() {
    for (VolumeParameterBase* parameter : _parameters) parameter->ResetToDefault();
}

VolumeProfile::VolumeProfile(const VolumeProfile& other) { *this = other; }

VolumeProfile& VolumeProfile::operator=(const VolumeProfile& other) {
    // Without this check, clearing the list would destroy the components about to be copied.
    if (this == &other) return *this;
    _components.clear();
    for (const auto& component : other._components) {
        // Components are owned singly, so each is rebuilt from its defaults and then given the
        // source's overrides, leaving the two profiles independent.
        auto copy = component->MakeDefault();
        copy->OverrideFrom(*component);
        _components.push_back(std::move(copy));
    }
    return *this;
}

void VolumeProfile::Add(std::unique_ptr<VolumeComponent> component) {
    // The first component of a name stays; a later one is destroyed with the argument.
    if (!component || Find(component->name()) != nullptr) return;
    _components.push_back(std::move(component));
}

VolumeComponent* VolumeProfile::Find(std::string_view name) const {
    for (const auto& component : _components) {
        if (component->name() == name) return component.get();
    }
    return nullptr;
}

void VolumeStack::Evaluate(std::span<const Volume> volumes, const VolumeProfile* cameraOverrides) {
    std::vector<const Volume*> ordered;
    for (const Volume& volume : volumes) {
        if (volume.profile != nullptr) ordered.push_back(&volume);
    }
    // Stable, so among equal priorities the later in the span wins. If priority 0 sets 0.2 and
    // priority 5 sets 0.8, the result is 0.8.
    std::stable_sort(ordered.begin(), ordered.end(), [](const Volume* a, const Volume* b) { return a->priority < b->priority; });
    for (const auto& component : _components.components()) {
        // Components are updated in place, so without the reset an override from the previous call
        // would persist after its volume is gone.
        component->ResetToDefaults();
        for (const Volume* volume : ordered) {
            if (const VolumeComponent* theirs = volume->profile->Find(component->name())) component->OverrideFrom(*theirs);
        }
        if (cameraOverrides != nullptr) {
            if (const VolumeComponent* theirs = cameraOverrides->Find(component->name())) component->OverrideFrom(*theirs);
        }
    }
}

}  // namespace torvane::platform::render
