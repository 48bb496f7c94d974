/*
 * Passes named parameters, states and switches to the sound engine, and derives the numeric ids
 * for names and scene objects. Setters skip invalid references, whereas the parameter getters ask
 * the engine without that check.
 */
#include "presentation/audio/SoundEvent.h"

#include "platform/engine/core/Entity.h"

namespace torvane {

using platform::audio::SoundEngine;

platform::audio::GameObjectId AudioObjectId(const platform::engine::Entity& object) {
    // Instance ids may be negative; the high bit keeps every object off the global 0.
    return (std::uint64_t{1} << 32) | static_cast<std::uint32_t>(object.instanceId());
}

std::uint32_t SoundId(const std::string& name) {
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
        // The cast makes bytes above 127 hash alike whether char is signed or not; the
        // multiplication wraps at 32 bits by design of the hash.
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619u;
    }
    return hash;
}

float SoundRtpc::GetValue(const platform::engine::Entity& object) const {
    return SoundEngine::Instance().GetParameter(data, AudioObjectId(object));
}

void SoundRtpc::SetValue(float value, const platform::engine::Entity& object) const {
    if (IsValid()) SoundEngine::Instance().SetParameter(data, value, AudioObjectId(object));
}

float SoundRtpc::GetGlobalValue() const { return SoundEngine::Instance().GetParameter(data); }

void SoundRtpc::SetGlobalValue(float value) const {
    if (IsValid()) SoundEngine::Instance().SetParameter(data, value);
}

void SoundState::SetState() const {
    // Validity rests on the group name alone; data is passed on as it stands.
    if (IsValid()) SoundEngine::Instance().SetState(group, data);
}

void SoundSwitch::SetSwitch(const platform::engine::Entity& object) const {
    if (IsValid()) SoundEngine::Instance().SetSwitch(group, data, AudioObjectId(object));
}

}  // namespace torvane
