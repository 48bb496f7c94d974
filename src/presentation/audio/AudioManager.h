#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "platform/engine/core/Routine.h"
#include "platform/engine/core/ScriptBehaviour.h"
#include "presentation/audio/AudioCollection.h"
#include "presentation/audio/SoundEvent.h"

namespace torvane {

// The process's keeper of loaded collections: a collection's banks load with its first user
// and unload ten seconds after its last let go, unless it is taken again meanwhile. Its
// banks are counted too, per bank: a bank two collections list stays loaded while either
// holds it. The persistent object "AudioManager" (made on first need, kept across scene
// loads, none once the application quits) runs the delayed unloads and the middleware's
// frame. Main thread only.
class AudioManager final : public platform::engine::ScriptBehaviour {
public:
    static constexpr float unloadWaitSeconds = 10.0f;

    // At start-up: the manager, and empty counts.
    static void Initialize();
    static void LoadAudioCollection(const std::shared_ptr<AudioCollection>& collection);
    static void UnloadAudioCollection(const std::shared_ptr<AudioCollection>& collection);
    // Posts the event by name on the object (the global object when null).
    static void PostEvent(const SoundEvent& eventToPost, const platform::engine::Entity* soundSourceGo);

    // Users of the collection; 0 when it is not held (or its unload is pending).
    static int UsersOf(const AudioCollection& collection);
    // Collections whose users the manager counts, banks it holds loaded.
    static std::size_t CollectionCount();
    static int BankUsers(const SoundBank& bank);

protected:
    void Update() override;
    void OnDestroy() override;

private:
    static AudioManager* Get();
    platform::engine::Routine DelayedUnload(std::shared_ptr<AudioCollection> collection);
};

}  // namespace torvane
