#include "presentation/audio/GameAudio.h"

#include <cstdlib>
#include <string>

#include "platform/audio/SdlAudioOutput.h"
#include "platform/audio/SoundEngine.h"
#include "platform/engine/Debug.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Object.h"
#include "presentation/audio/AudioManager.h"
#include "presentation/audio/CoreAudioPlayer.h"

namespace torvane {

GameAudio::GameAudio(const Options& options) {
    AudioManager::Initialize();
    auto* core = platform::engine::Entity::Create("CoreAudioPlayer");
    platform::engine::Object::KeepAcrossSceneLoads(core);
    core->SetActive(false);
    core->AddComponent<CoreAudioPlayer>()->audioCollection =
        AudioCollection::LoadAsset<CoreAudioCollection>(CoreAudioPlayer::kCollectionAsset);
    core->SetActive(true);
    _core = core;

    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (options.offscreen && (driver == nullptr || *driver == '\0')) return;
    std::string error;
    _output =
        platform::audio::SdlAudioOutput::Open(platform::audio::SoundEngine::ProcessMixer(), {.pacedByGame = options.offscreen}, error);
    if (!_output) platform::engine::Debug::LogWarning("Audio: the game is silent: " + error);
}

GameAudio::~GameAudio() {
    if (auto* core = _core.Get()) platform::engine::Object::DestroyImmediate(core);
    _output.reset();
    platform::audio::SoundEngine::Instance().StopAll();
}

void GameAudio::Advance(double seconds) {
    if (_output) _output->Advance(seconds);
}

}  // namespace torvane
