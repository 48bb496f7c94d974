#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/Mixer.h"

namespace torvane::platform::audio {

// The mixer heard through SDL's audio device (48 kHz, stereo, signed 16-bit), mixed on SDL's
// audio thread. With SDL_AUDIODRIVER=disk the device is the file SDL_DISKAUDIOFILE names (raw
// samples, no header), so a machine without speakers can listen to a run.
//
// Paced by the game (for offscreen runs that go as fast as they draw), the device plays no
// more than the game time handed to Advance: its thread waits for the game instead of filling
// gaps with silence, and the game waits for the device to catch up, so every sound lands in
// the file within a block (about 11 ms) of its game time. SDL's disk device then
// writes without waiting for the wall clock, unless SDL_DISKAUDIODELAY says otherwise.
class SdlAudioOutput {
public:
    struct Options {
        bool pacedByGame = false;
        int bufferFrames = 512;
    };

    // Null with `error` set when SDL has no audio device to give.
    static std::unique_ptr<SdlAudioOutput> Open(Mixer& mixer, const Options& options, std::string& error);
    // Paced, the device first plays what the game handed it.
    ~SdlAudioOutput();
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    // Paced: the device may play `seconds` more of the mix, and the caller waits until it has
    // played all but a block of it. Otherwise nothing.
    void Advance(double seconds);
    const std::string& driver() const { return _driver; }

private:
    SdlAudioOutput(Mixer& mixer, const Options& options) : _mixer(mixer), _options(options) {}
    static void Callback(void* self, std::uint8_t* stream, int length);
    void Fill(std::int16_t* out, int frames);

    Mixer& _mixer;
    Options _options;
    std::uint32_t _device = 0;
    std::string _driver;
    std::vector<float> _mix;

    std::mutex _paceLock;
    std::condition_variable _paced;
    std::int64_t _blockFrames = 512;
    std::int64_t _allowedFrames = 0;
    std::int64_t _playedFrames = 0;
    double _allowedRemainder = 0.0;
    bool _closing = false;
};

}  // namespace torvane::platform::audio
