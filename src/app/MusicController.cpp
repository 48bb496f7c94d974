/*
 * Keeps one engine object, with a listener and a looping music source, across scene loads and
 * switches both by the state being entered. Entering a track preview or HUD silences them, and
 * Home starts them again if the source is not playing.
 */
#include "app/MusicController.h"

#include <string>

#include "app/GameContext.h"
#include "foundation/core/Logger.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Object.h"

namespace torvane::app {

using State = GameContext::State;

MusicController::MusicController() {
    auto* object = platform::engine::Entity::Create("MusicController");
    platform::engine::Object::KeepAcrossSceneLoads(object);
    _object = object;
    _listener = object->AddComponent<platform::audio::AudioListener>();
    auto* source = object->AddComponent<platform::audio::AudioSource>();
    source->loop = true;
    source->bus = platform::audio::Bus::Music;
    _source = source;
    std::string error;
    // A clip that fails to load is only logged, and the controller goes on with a null clip.
    _menuMusic = platform::audio::AudioClip::Load(kMenuMusicClip, error);
    if (!_menuMusic) Logger::LogWarning("App: the menu has no music: {0}", error);
}

MusicController::~MusicController() {
    if (auto* object = _object.Get()) platform::engine::Object::DestroyImmediate(object);
}

void MusicController::OnStateChanged(int toState) {
    auto* listener = _listener.Get();
    auto* source = _source.Get();
    // The references can come back null once the engine has destroyed the object, and there is
    // then nothing to switch.
    if (listener == nullptr || source == nullptr) return;
    if (toState == static_cast<int>(State::TrackPreview) || toState == static_cast<int>(State::Hud)) {
        listener->SetEnabled(false);
        source->Stop();
        return;
    }
    // Going from Home to another menu screen and back finds the source still playing, so the track
    // runs on instead of restarting. After a HUD the source was stopped, so both listener and
    // music come back here.
    if (toState == static_cast<int>(State::Home) && !source->isPlaying()) {
        listener->SetEnabled(true);
        source->clip = _menuMusic;
        source->Play();
    }
}

}  // namespace torvane::app
