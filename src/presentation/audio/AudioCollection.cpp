/*
 * Reads a sound collection from a JSON asset and loads or unloads the banks it names. LoadAsset
 * finds the file, has ReadBase take the common settings and Read the rest, and keeps the result by
 * name. Bank loading comes in a plain form and in one that counts users per bank id, so that
 * collections can share a bank.
 */
#include "presentation/audio/AudioCollection.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Debug.h"
#include "platform/engine/services/Resources.h"

namespace torvane {

// Does not look at bankLoadTiming: the caller picks the moment.
void AudioCollection::LoadBanks() {
    for (SoundBank& bank : soundBanks) {
        if (bankLoadType == AudioBanksLoadType::Sync) bank.LoadSync(false, false);
        else bank.LoadAsync();
    }
}

void AudioCollection::UnloadBanks() {
    for (SoundBank& bank : soundBanks) bank.Unload();
}

// Each call adds a user for each listed bank, so it needs one matching counted unload with the
// same map.
void AudioCollection::LoadBanks(std::map<std::uint32_t, int>& bankUsers) {
    LoadBanks();
    for (const SoundBank& bank : soundBanks) ++bankUsers[bank.Id()];
}

// With two users, the first call lowers the count to 1 and leaves the bank loaded; the second
// reaches 0, drops the entry and unloads it. A bank the map does not hold is left alone.
void AudioCollection::UnloadBanks(std::map<std::uint32_t, int>& bankUsers) {
    for (SoundBank& bank : soundBanks) {
        const auto found = bankUsers.find(bank.Id());
        if (found == bankUsers.end()) continue;
        if (--found->second > 0) continue;
        bankUsers.erase(found);
        bank.Unload();
    }
}

// Both settings are checked before a field is written, so a rejected value leaves the collection
// as it was. Missing settings mean Sync and Awake.
bool AudioCollection::ReadBase(const nlohmann::json& asset, std::string& error) {
    const std::string type = asset.value("bankLoadType", "Sync");
    const std::string timing = asset.value("bankLoadTiming", "Awake");
    if (type != "Sync" && type != "Async") {
        error = "bankLoadType is Sync or Async";
        return false;
    }
    if (timing != "Awake" && timing != "Start" && timing != "Custom") {
        error = "bankLoadTiming is Awake, Start or Custom";
        return false;
    }
    bankLoadType = type == "Sync" ? AudioBanksLoadType::Sync : AudioBanksLoadType::Async;
    bankLoadTiming = timing == "Awake"   ? AudioBanksLoadTiming::Awake
                     : timing == "Start" ? AudioBanksLoadTiming::Start
                                         : AudioBanksLoadTiming::Custom;
    // Replaces the earlier banks. Entries that are not strings are passed over without an error.
    soundBanks.clear();
    if (const auto banks = asset.find("soundBanks"); banks != asset.end() && banks->is_array()) {
        for (const auto& bank : *banks) {
            if (bank.is_string()) soundBanks.emplace_back(bank.get<std::string>());
        }
    }
    return true;
}

// A missing events object, a missing field and a value that is not a string all give a default
// SoundEvent, with no error.
SoundEvent AudioCollection::EventField(const nlohmann::json& asset, std::string_view field) {
    const auto events = asset.find("events");
    if (events == asset.end() || !events->is_object()) return {};
    const auto found = events->find(std::string(field));
    return found != events->end() && found->is_string() ? SoundEvent{found->get<std::string>()} : SoundEvent{};
}

SoundRtpc AudioCollection::RtpcField(const nlohmann::json& asset, std::string_view field) {
    const auto parameters = asset.find("parameters");
    if (parameters == asset.end() || !parameters->is_object()) return {};
    const auto found = parameters->find(std::string(field));
    return found != parameters->end() && found->is_string() ? SoundRtpc{found->get<std::string>()} : SoundRtpc{};
}

std::shared_ptr<AudioCollection> AudioCollection::LoadAsset(const std::string& name,
                                                            const std::function<std::shared_ptr<AudioCollection>()>& make) {
    static std::map<std::string, std::shared_ptr<AudioCollection>> cache;
    // Makes an empty slot for a new name. A failed load leaves it null, so the next call tries
    // again.
    auto& cached = cache[name];
    if (cached) return cached;
    const auto asset = platform::engine::Resources::LoadJson("audio/collections/" + name + ".json");
    if (!asset || !asset->is_object()) {
        platform::engine::Debug::LogWarning("Audio collection " + name + " is missing or no JSON object");
        return nullptr;
    }
    auto collection = make();
    std::string error;
    // A failure in ReadBase skips Read, so error holds the first problem.
    if (!collection->ReadBase(*asset, error) || !collection->Read(*asset, error)) {
        platform::engine::Debug::LogWarning("Audio collection " + name + ": " + error);
        return nullptr;
    }
    // Stored only after both reads succeed. Later calls with this name get the same object and do
    // not run their own make.
    cached = collection;
    return collection;
}

}  // namespace torvane
