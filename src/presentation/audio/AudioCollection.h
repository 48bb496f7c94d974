#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "presentation/audio/SoundBank.h"
#include "presentation/audio/SoundEvent.h"

namespace torvane {

enum class AudioBanksLoadType { Async = 0, Sync = 1 };
// Awake: when the owning object is created; Start: at its first frame; Custom: never loaded or
// released by its owner.
enum class AudioBanksLoadTiming { Awake = 0, Start = 1, Custom = 2 };

// A data asset grouping sound banks with their loading policy; the game's collections add the
// events and parameters they post. Assets are read from data/audio/collections/<Name>.json:
//
//   {"bankLoadType": "Sync", "bankLoadTiming": "Awake", "soundBanks": ["Car"],
//    "events": {"PlayCarEngine": "PlayCarEngine"}, "parameters": {"SetEnginePitch": "EnginePitch"}}
//
// where "events" and "parameters" map the collection's fields to middleware names.
class AudioCollection {
public:
    virtual ~AudioCollection() = default;

    AudioBanksLoadType bankLoadType = AudioBanksLoadType::Sync;
    AudioBanksLoadTiming bankLoadTiming = AudioBanksLoadTiming::Awake;
    std::vector<SoundBank> soundBanks;

    // Every bank, sync or async by the load type; no bookkeeping.
    void LoadBanks();
    void UnloadBanks();
    // Counted: a bank loads with its first user collection and unloads with its last, so that
    // a bank two collections list stays while either holds it.
    void LoadBanks(std::map<std::uint32_t, int>& bankUsers);
    void UnloadBanks(std::map<std::uint32_t, int>& bankUsers);

    // Fills the base fields from the asset's JSON; false with `error` set when they are wrong.
    bool ReadBase(const nlohmann::json& asset, std::string& error);
    // The fields a kind of collection adds.
    virtual bool Read(const nlohmann::json& /*asset*/, std::string& /*error*/) { return true; }
    static SoundEvent EventField(const nlohmann::json& asset, std::string_view field);
    static SoundRtpc RtpcField(const nlohmann::json& asset, std::string_view field);

    // One shared instance per asset, so that every player of an asset counts the same
    // collection; null (logged) when the asset is missing or malformed.
    template <class T>
    static std::shared_ptr<T> LoadAsset(const std::string& name);

private:
    static std::shared_ptr<AudioCollection> LoadAsset(const std::string& name,
                                                      const std::function<std::shared_ptr<AudioCollection>()>& make);
};

template <class T>
std::shared_ptr<T> AudioCollection::LoadAsset(const std::string& name) {
    return std::dynamic_pointer_cast<T>(LoadAsset(name, [] { return std::make_shared<T>(); }));
}

}  // namespace torvane
