#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/engine/core/Ref.h"
#include "presentation/audio/AudioPlayer.h"

namespace torvane {

struct PodiumAudioCollection : AudioCollection {
    SoundEvent PlayPodiumMusic, StopPodiumMusic;

    bool Read(const nlohmann::json& asset, std::string& error) override;
};

// The podium's music. One live player at a time: a second one destroys its whole object when
// it is created. The podium scene binds the music to the player's life with playOnStart.
class PodiumAudioPlayer final : public AudioPlayer<PodiumAudioCollection> {
public:
    // Starts the music at the first frame and stops it when destroyed.
    bool playOnStart = false;

    static PodiumAudioPlayer* Instance();
    static bool IsValid() { return Instance() != nullptr; }

    void StartPodiumMusic() { PostEvent(audioCollection->PlayPodiumMusic); }
    void StopPodiumMusic() { PostEvent(audioCollection->StopPodiumMusic); }
    void NotImplementedSound(const std::string&) {}

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace torvane
