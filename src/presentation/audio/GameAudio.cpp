/*
 * Brings up the client's sound in a fixed order and takes it down again in the destructor. The
 * manager comes first, then the core player and the click player on entities kept across scene
 * loads, and last the output that makes the process mixer audible. Both entities are held through
 * Refs, and the output may stay null, which every later step allows for.
 */
#include "presentation/audio/GameAudio.h"

#include <cstdlib>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/audio/SdlAudioOutput.h"
#include "platform/audio/SoundEngine.h"
#include "platform/engine/Debug.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Object.h"
#include "presentation/audio/AudioManager.h"
#include "presentation/audio/CoreAudioPlayer.h"
#include "presentation/audio/MenuSfxPlayer.h"

namespace torvane {

GameAudio::GameAudio(const Options& options) {
    AudioManager::Initialize();
    auto* core = platform::engine::Entity::Create("CoreAudioPlayer");
    platform::engine::Object::KeepAcrossSceneLoads(core);
    // The object is switched off while the component is added, so that the player wakes with its
    // collection already assigned.
    core->SetActive(false);
    core->AddComponent<CoreAudioPlayer>()->audioCollection =
        AudioCollection::LoadAsset<CoreAudioCollection>(CoreAudioPlayer::kCollectionAsset);
    core->SetActive(true);
    _core = core;

    auto* buttons = platform::engine::Entity::Create("SceneMenuSfxPlayer");
    platform::engine::Object::KeepAcrossSceneLoads(buttons);
    auto* click = buttons->AddComponent<platform::audio::AudioSource>();
    std::string clipError;
    click->clip = platform::audio::AudioClip::Load(kButtonClip, clipError);
    if (!click->clip) platform::engine::Debug::LogWarning("Audio: plain buttons are silent: " + clipError);
    auto* sceneSfx = buttons->AddComponent<SceneMenuSfxPlayer>();
    sceneSfx->_naiveButton = click;
    MenuSfxPlayer::SetPlayer(sceneSfx);
    _buttons = buttons;

    const char* driver = std::getenv("SDL_AUDIODRIVER");
    // An empty variable counts as unset. Leaving here keeps _output null, so Advance does nothing,
    // while both players stay in place.
    if (options.offscreen && (driver == nullptr || *driver == '\0')) return;
    std::string error;
    _output =
        platform::audio::SdlAudioOutput::Open(platform::audio::SoundEngine::ProcessMixer(), {.pacedByGame = options.offscreen}, error);
    if (!_output) platform::engine::Debug::LogWarning("Audio: the game is silent: " + error);
}

GameAudio::~GameAudio() {
    // A Ref gives null for an object that is already gone, so an entity destroyed elsewhere is
    // skipped.
    if (auto* core = _core.Get()) platform::engine::Object::DestroyImmediate(core);
    if (auto* buttons = _buttons.Get()) platform::engine::Object::DestroyImmediate(buttons);
    // Closed before StopAll, so that a paced device can finish its sound before the engine is
    // silenced.
    _output.reset();
    platform::audio::SoundEngine::Instance().StopAll();
}

void GameAudio::Advance(double seconds) {
    if (_output) _output->Advance(seconds);
}

}  // namespace torvane
