#pragma once

#include <memory>

#include "app/IMusicController.h"
#include "platform/engine/core/Ref.h"

namespace torvane {
namespace platform::audio {
class AudioListener;
class AudioSource;
struct AudioClip;
}  // namespace platform::audio
namespace platform::engine {
class Entity;
}
}  // namespace torvane

namespace torvane::app {

// The menu's music on the engine's own audio: a plain clip looped on the music bus, started on
// Home when it is not playing, stopped (with the shell's ear switched off) on a track preview
// or a race HUD; other states leave it as it is. Its object lives as long as it does.
class MusicController final : public IMusicController {
public:
    static constexpr const char* kMenuMusicClip = "audio/clips/menu_music.wav";

    MusicController();
    ~MusicController() override;
    MusicController(const MusicController&) = delete;
    MusicController& operator=(const MusicController&) = delete;

    void OnStateChanged(int toState) override;

private:
    platform::engine::Ref<platform::engine::Entity> _object;
    platform::engine::Ref<platform::audio::AudioListener> _listener;
    platform::engine::Ref<platform::audio::AudioSource> _source;
    std::shared_ptr<const platform::audio::AudioClip> _menuMusic;
};

}  // namespace torvane::app
