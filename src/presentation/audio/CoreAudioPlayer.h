#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/engine/core/Ref.h"
#include "presentation/audio/AudioPlayer.h"

namespace torvane {

struct CoreAudioCollection : AudioCollection {
    SoundEvent testSfxVolume;
    SoundRtpc musicVolume;
    SoundRtpc sfxVolume;
    SoundEvent muteAll, muteMusic, muteSfx, unmuteAll, unmuteMusic, unmuteSfx;

    bool Read(const nlohmann::json& asset, std::string& error) override;
};

// The process's player of volumes, mutes and the volume-test sound. The first one to reach its
// first frame registers; a later one removes itself (its object stays). Before any has
// registered, the static operations act on the core collection asset itself, posting on the
// global object, so that the volumes the shell sets at start-up are not lost.
class CoreAudioPlayer final : public AudioPlayer<CoreAudioCollection> {
public:
    static constexpr const char* kCollectionAsset = "CoreAudioCollection";
    static CoreAudioPlayer* Instance();

    static int MusicVolume();
    static void SetMusicVolume(int volume);
    static int SfxVolume();
    static void SetSfxVolume(int volume);
    static void TestSfx();
    static void MuteAll();
    static void MuteMusic();
    static void MuteSfx();
    static void UnmuteAll();
    static void UnmuteMusic();
    static void UnmuteSfx();

protected:
    void Start() override;

private:
    static std::shared_ptr<CoreAudioCollection> Collection();
    static void Post(SoundEvent CoreAudioCollection::*event);
    static platform::engine::Ref<CoreAudioPlayer>& Registered();
};

}  // namespace torvane
