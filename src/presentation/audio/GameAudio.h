#pragma once

#include <memory>

#include "platform/engine/core/Ref.h"

namespace torvane {

namespace platform::audio {
class SdlAudioOutput;
}
namespace platform::engine {
class Entity;
}

// The client's sound for one run of a program: the manager and its counts made fresh, the
// core player and the plain buttons' click player on kept objects, and the process mixer
// heard through SDL.
//
// A window's run plays to the default device as it goes. An offscreen run, which goes as fast
// as it draws, is paced by the game (see SdlAudioOutput) and is heard only when SDL_AUDIODRIVER
// names a driver (disk, to write a file): on its own it makes no sound, so that tests and
// screenshots never reach a real device. Without a device the game runs silent and says so.
class GameAudio {
public:
    static constexpr const char* kButtonClip = "audio/clips/click.wav";

    struct Options {
        bool offscreen = false;
    };

    explicit GameAudio(const Options& options);
    // The paced device first plays what the game handed it.
    ~GameAudio();
    GameAudio(const GameAudio&) = delete;
    GameAudio& operator=(const GameAudio&) = delete;

    // Once a frame, with the frame's real or paced time.
    void Advance(double seconds);
    bool audible() const { return _output != nullptr; }

private:
    std::unique_ptr<platform::audio::SdlAudioOutput> _output;
    platform::engine::Ref<platform::engine::Entity> _core;
    platform::engine::Ref<platform::engine::Entity> _buttons;
};

}  // namespace torvane
