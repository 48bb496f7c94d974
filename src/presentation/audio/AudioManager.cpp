/*
 * Counts the users of audio collections, and through them of banks, in static state shared by the
 * whole process. The first take of a collection loads its banks. Releasing the last use starts a
 * routine on the manager object that waits, checks the count again and only then unloads. That
 * wait needs a manager, so without one a release changes nothing.
 */
#include "presentation/audio/AudioManager.h"

#include "platform/audio/SoundEngine.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Ref.h"

namespace torvane {

using platform::audio::SoundEngine;

namespace {

struct Counts {
    std::map<std::shared_ptr<AudioCollection>, int> loadedCollections;
    std::map<std::uint32_t, int> loadedBanks;
};

Counts& State() {
    static Counts counts;
    return counts;
}

platform::engine::Ref<AudioManager>& Registered() {
    static platform::engine::Ref<AudioManager> manager;
    return manager;
}

}  // namespace

// The counts are replaced without unloading any bank, so this belongs before the first collection
// is taken.
void AudioManager::Initialize() {
    Get();
    State() = Counts{};
}

// A registered manager is returned even when the application is not playing, but a new one is made
// only while it is. Callers must therefore handle null.
AudioManager* AudioManager::Get() {
    if (AudioManager* manager = Registered().Get()) return manager;
    if (!platform::engine::Application::isPlaying()) return nullptr;
    auto* object = platform::engine::Entity::Create("AudioManager");
    platform::engine::Object::KeepAcrossSceneLoads(object);
    auto* manager = object->AddComponent<AudioManager>();
    Registered() = manager;
    return manager;
}

void AudioManager::LoadAudioCollection(const std::shared_ptr<AudioCollection>& collection) {
    if (!collection) return;
    auto& counts = State();
    if (const auto found = counts.loadedCollections.find(collection); found != counts.loadedCollections.end()) {
        // An entry at 0 is waiting for its delayed unload with its banks still loaded. Taking it
        // again only raises the count to 1, and the pending routine then leaves it alone.
        ++found->second;
        return;
    }
    counts.loadedCollections[collection] = 1;
    collection->LoadBanks(counts.loadedBanks);
}

void AudioManager::UnloadAudioCollection(const std::shared_ptr<AudioCollection>& collection) {
    AudioManager* manager = Get();
    auto& counts = State();
    const auto found = counts.loadedCollections.find(collection);
    if (manager == nullptr || found == counts.loadedCollections.end()) return;
    if (--found->second <= 0) manager->StartRoutine(manager->DelayedUnload(collection));
}

// The collection is taken by value so that the suspended routine keeps it alive during the wait.
platform::engine::Routine AudioManager::DelayedUnload(std::shared_ptr<AudioCollection> collection) {
    co_await platform::engine::WaitForSeconds(unloadWaitSeconds);
    auto& counts = State();
    const auto found = counts.loadedCollections.find(collection);
    // Looked up afresh, because the entry may have been erased during the wait by Initialize or by
    // another routine for the same collection.
    if (found == counts.loadedCollections.end() || found->second > 0) co_return;
    collection->UnloadBanks(counts.loadedBanks);
    counts.loadedCollections.erase(found);
}

void AudioManager::PostEvent(const SoundEvent& eventToPost, const platform::engine::Entity* soundSourceGo) {
    if (!eventToPost.IsValid()) return;
    SoundEngine::Instance().PostEvent(eventToPost.Name(), soundSourceGo ? AudioObjectId(*soundSourceGo) : platform::audio::kGlobalObject);
}

int AudioManager::UsersOf(const AudioCollection& collection) {
    // The map is keyed by shared pointer and the caller has only a reference, hence the scan by
    // address.
    for (const auto& [held, users] : State().loadedCollections) {
        if (held.get() == &collection) return std::max(users, 0);
    }
    return 0;
}

std::size_t AudioManager::CollectionCount() { return State().loadedCollections.size(); }

int AudioManager::BankUsers(const SoundBank& bank) {
    const auto found = State().loadedBanks.find(bank.Id());
    return found != State().loadedBanks.end() ? found->second : 0;
}

void AudioManager::Update() { SoundEngine::Instance().Update(); }

void AudioManager::OnDestroy() {
    if (Registered().Get() == this) Registered() = nullptr;
}

}  // namespace torvane
