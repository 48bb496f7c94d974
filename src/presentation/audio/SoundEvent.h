#pragma once

#include <cstdint>
#include <string>

#include "platform/audio/SoundEngine.h"

namespace torvane {

namespace platform::engine {
class Entity;
}

// The middleware's object for a scene object: never the global object.
platform::audio::GameObjectId AudioObjectId(const platform::engine::Entity& object);
// The middleware's id of a name (FNV-1a, 32 bits): what a reference's Id answers.
std::uint32_t SoundId(const std::string& name);

// A reference to one middleware event, by name; empty (invalid) until asset data fills it.
struct SoundEvent {
    std::string data;

    const std::string& Name() const { return data; }
    std::uint32_t Id() const { return SoundId(data); }
    bool IsValid() const { return !data.empty(); }
};

// A game parameter: a value per scene object and a global one.
struct SoundRtpc {
    std::string data;

    const std::string& Name() const { return data; }
    std::uint32_t Id() const { return SoundId(data); }
    bool IsValid() const { return !data.empty(); }
    float GetValue(const platform::engine::Entity& object) const;
    void SetValue(float value, const platform::engine::Entity& object) const;
    float GetGlobalValue() const;
    void SetGlobalValue(float value) const;
};

// One state of a state group, set globally.
struct SoundState {
    std::string group;
    std::string data;

    const std::string& Name() const { return data; }
    std::uint32_t Id() const { return SoundId(data); }
    bool IsValid() const { return !group.empty(); }
    void SetState() const;
};

// One value of a switch group, set per scene object.
struct SoundSwitch {
    std::string group;
    std::string data;

    const std::string& Name() const { return data; }
    std::uint32_t Id() const { return SoundId(data); }
    bool IsValid() const { return !group.empty(); }
    void SetSwitch(const platform::engine::Entity& object) const;
};

}  // namespace torvane
