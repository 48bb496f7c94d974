#include "platform/audio/SdlAudioOutput.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace torvane::platform::audio {

namespace {

// How long closing waits for a paced device to play what it was given.
constexpr auto kDrainLimit = std::chrono::seconds(5);
// How long the game waits for a paced device that has stopped taking sound.
constexpr auto kCatchUpLimit = std::chrono::seconds(1);

}  // namespace

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open(Mixer& mixer, const Options& options, std::string& error) {
    if (options.pacedByGame) SDL_setenv("SDL_DISKAUDIODELAY", "0", 0);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL has no audio: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAudioOutput> output(new SdlAudioOutput(mixer, options));
    SDL_AudioSpec wanted{};
    wanted.freq = mixer.sampleRate();
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = static_cast<Uint16>(std::clamp(options.bufferFrames, 64, 8192));
    wanted.callback = &SdlAudioOutput::Callback;
    wanted.userdata = output.get();
    SDL_AudioSpec obtained{};
    output->_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (output->_device == 0) {
        error = std::string("SDL cannot open an audio device: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    output->_blockFrames = obtained.samples;
    const char* driver = SDL_GetCurrentAudioDriver();
    output->_driver = driver ? driver : "";
    SDL_PauseAudioDevice(output->_device, 0);
    return output;
}

SdlAudioOutput::~SdlAudioOutput() {
    {
        std::unique_lock hold(_paceLock);
        if (_options.pacedByGame) {
            // The device plays whole blocks: the last part of one is played out, not dropped.
            _allowedFrames = (_allowedFrames + _blockFrames - 1) / _blockFrames * _blockFrames;
            _paced.notify_all();
            _paced.wait_for(hold, kDrainLimit, [this] { return _playedFrames >= _allowedFrames; });
        }
        _closing = true;
    }
    _paced.notify_all();
    SDL_CloseAudioDevice(_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::Advance(double seconds) {
    if (!_options.pacedByGame || !(seconds > 0.0)) return;
    std::unique_lock hold(_paceLock);
    const double frames = seconds * _mixer.sampleRate() + _allowedRemainder;
    const double whole = std::floor(frames);
    _allowedRemainder = frames - whole;
    _allowedFrames += static_cast<std::int64_t>(whole);
    _paced.notify_all();
    // The game goes on only once the device is within a block of it, so that what the game
    // posts next lands at its own time and not in a block the device mixes late.
    _paced.wait_for(hold, kCatchUpLimit, [this] { return _closing || _playedFrames + _blockFrames >= _allowedFrames; });
}

void SdlAudioOutput::Callback(void* self, std::uint8_t* stream, int length) {
    auto* output = static_cast<SdlAudioOutput*>(self);
    output->Fill(reinterpret_cast<std::int16_t*>(stream), length / static_cast<int>(2 * sizeof(std::int16_t)));
}

void SdlAudioOutput::Fill(std::int16_t* out, int frames) {
    bool silent = false;
    if (_options.pacedByGame) {
        std::unique_lock hold(_paceLock);
        _paced.wait(hold, [&] { return _closing || _playedFrames + frames <= _allowedFrames; });
        silent = _closing;
        if (!silent) _playedFrames += frames;
    }
    if (silent) {
        std::fill(out, out + 2 * frames, std::int16_t{0});
        return;
    }
    _mix.assign(static_cast<std::size_t>(2 * frames), 0.0f);
    _mixer.Mix(_mix.data(), frames);
    for (int i = 0; i < 2 * frames; ++i) {
        out[i] = static_cast<std::int16_t>(std::lround(std::clamp(_mix[static_cast<std::size_t>(i)], -1.0f, 1.0f) * 32767.0f));
    }
    if (_options.pacedByGame) _paced.notify_all();
}

}  // namespace torvane::platform::audio
