#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/audio/AudioClip.h"

namespace torvane::platform::audio {

// The two groups the game's volumes act on.
enum class Bus : std::uint8_t { Music = 0, Sfx = 1 };

// A playing voice; stale once the voice has ended or was reused.
struct VoiceId {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
    bool operator==(const VoiceId&) const = default;
};

struct VoiceSettings {
    bool loop = false;
    float gain = 1.0f;
    // Playback rate: 2 is an octave up and twice as fast.
    float pitch = 1.0f;
    Bus bus = Bus::Sfx;
    // Heard only while an engine audio listener is on (the engine's own sources).
    bool needsListener = false;
    // -1 only in the left ear, 1 only in the right; the side away from the sound fades, the
    // near side keeps its gain.
    float pan = 0.0f;
};

// Our mixer: a fixed pool of voices, each a clip read at its own pitch with linear
// interpolation and a gain and pan that glide over one mix call (no clicks), summed into stereo
// floats through the gain and pitch of its bus. Every call may come from any thread: the game
// posts and the output's thread mixes, under one lock held for one mix call at a time.
class Mixer {
public:
    static constexpr int kVoices = 64;
    static constexpr int kDefaultSampleRate = 48000;

    explicit Mixer(int sampleRate = kDefaultSampleRate) : _sampleRate(sampleRate) {}

    int sampleRate() const { return _sampleRate; }

    // None when every voice is busy or the clip is empty.
    VoiceId Play(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings);
    void Stop(VoiceId voice);
    // Glides the voice to silence over the next mix call, then stops it.
    void Release(VoiceId voice);
    void SetGain(VoiceId voice, float gain);
    void SetPitch(VoiceId voice, float pitch);
    void SetPan(VoiceId voice, float pan);
    bool IsPlaying(VoiceId voice) const;
    void StopAll();
    int PlayingVoices() const;

    // What the game's volumes and mutes make of a bus.
    void SetBusGain(Bus bus, float gain);
    // The engine mixer's own trim of a bus, on top of its gain.
    void SetBusTrim(Bus bus, float gain, float pitch);
    float BusGain(Bus bus) const;
    void SetListenerOn(bool on);

    // Adds `frames` stereo frames (left, right interleaved) into `out`.
    void Mix(float* out, int frames);

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        VoiceSettings settings;
        double position = 0.0;
        float appliedGain = 0.0f;
        float appliedPan = 0.0f;
        std::uint32_t generation = 0;
        bool playing = false;
        bool releasing = false;
    };
    struct BusState {
        float gain = 1.0f;
        float trimGain = 1.0f;
        float trimPitch = 1.0f;
    };

    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;
    void MixVoice(Voice& voice, float* out, int frames);

    const int _sampleRate;
    mutable std::mutex _lock;
    std::array<Voice, kVoices> _voices{};
    std::array<BusState, 2> _buses{};
    std::uint32_t _nextGeneration = 1;
    bool _listenerOn = true;
};

}  // namespace torvane::platform::audio
