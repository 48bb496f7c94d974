#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace torvane::platform::audio {

// One sound as the mixer plays it: mono samples in [-1, 1] at their own rate.
struct AudioClip {
    std::string name;
    int sampleRate = 48000;
    std::vector<float> samples;

    float LengthSeconds() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.0f; }

    // A 16-bit PCM WAV file (mono, or channels averaged to mono); null with `error` set when the
    // bytes are no such file.
    static std::shared_ptr<const AudioClip> FromWav(std::string name, const std::vector<std::uint8_t>& bytes, std::string& error);
    // A clip of data/ by its resource path ("audio/clips/beep.wav").
    static std::shared_ptr<const AudioClip> Load(std::string_view resourcePath, std::string& error);
    // The clip as a mono 16-bit PCM WAV file.
    std::vector<std::uint8_t> ToWav() const;
};

}  // namespace torvane::platform::audio
