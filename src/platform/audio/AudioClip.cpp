/*
 * Converts between WAV bytes and the mono float clips the mixer plays. Load fetches a resource's
 * bytes and passes them to FromWav, which walks the chunks, checks the format and averages the
 * channels. ToWav goes the other way with a fixed header followed by the samples. The helpers at
 * the top read and write little-endian values byte by byte, so the host's byte order doesn't
 * matter.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/services/Resources.h"

namespace torvane::platform::audio {

namespace {

std::uint32_t ReadU32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 | static_cast<std::uint32_t>(at[2]) << 16 |
           static_cast<std::uint32_t>(at[3]) << 24;
}
std::uint16_t ReadU16(const std::uint8_t* at) { return static_cast<std::uint16_t>(at[0] | at[1] << 8); }

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::FromWav(std::string name, const std::vector<std::uint8_t>& bytes, std::string& error) {
    const std::size_t size = bytes.size();
    if (size < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = name + ": not a WAV file";
        return nullptr;
    }
    int channels = 0;
    int rate = 0;
    int bits = 0;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;
    // Chunks are word-aligned; a size that runs past the end is cut at the end.
    for (std::size_t at = 12; at + 8 <= size;) {
        const std::uint8_t* chunk = bytes.data() + at;
        // The loop condition guarantees at + 8 <= size, so this subtraction can't wrap below zero.
        const std::size_t chunkSize = std::min<std::size_t>(ReadU32(chunk + 4), size - at - 8);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && chunkSize >= 16) {
            if (ReadU16(chunk + 8) != 1) {
                error = name + ": only PCM WAV files are read";
                return nullptr;
            }
            // Offsets count from the chunk's start, with its 8-byte tag and size included. The
            // chunks may come in either order, since the samples are decoded only after the walk;
            // of repeated ones the last counts.
            channels = ReadU16(chunk + 10);
            rate = static_cast<int>(ReadU32(chunk + 12));
            bits = ReadU16(chunk + 22);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = chunk + 8;
            dataSize = chunkSize;
        }
        // An odd size is followed by a padding byte: a 5-byte chunk advances 8 + 5 + 1 = 14.
        at += 8 + chunkSize + (chunkSize & 1);
    }
    // A rate too large for int turns negative in the cast above and fails the lower bound here.
    if (channels < 1 || rate < 1000 || rate > 192000 || bits != 16 || data == nullptr) {
        error = name + ": a 16-bit PCM WAV file with a format and a data chunk is expected";
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = rate;
    // Rounds down, dropping an incomplete last frame: 10 bytes of stereo make 2 frames and leave 2
    // bytes unread. An empty data chunk gives a clip without samples, which Mixer::Play turns
    // down.
    const std::size_t frames = dataSize / (2u * static_cast<std::size_t>(channels));
    clip->samples.resize(frames);
    for (std::size_t frame = 0; frame < frames; ++frame) {
        float sum = 0.0f;
        for (int channel = 0; channel < channels; ++channel) {
            const auto raw = static_cast<std::int16_t>(ReadU16(data + 2 * (frame * static_cast<std::size_t>(channels) + channel)));
            sum += static_cast<float>(raw) / 32768.0f;
        }
        // Averaging keeps the result within [-1, 1]: 16384 and -16384 become 0.5 and -0.5 and
        // cancel to 0.
        clip->samples[frame] = sum / static_cast<float>(channels);
    }
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::Load(std::string_view resourcePath, std::string& error) {
    const auto bytes = engine::Resources::LoadBytes(resourcePath);
    if (!bytes) {
        error = std::string(resourcePath) + ": no such clip";
        return nullptr;
    }
    return FromWav(std::string(resourcePath), *bytes, error);
}

std::vector<std::uint8_t> AudioClip::ToWav() const {
    std::vector<std::uint8_t> out;
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    PutTag(out, "RIFF");
    // The size counts what follows the first 8 bytes: 4 for "WAVE", 24 for the format chunk, 8 for
    // the data chunk's head, then the samples.
    PutU32(out, 36 + dataSize);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1);
    PutU16(out, 1);
    PutU32(out, static_cast<std::uint32_t>(sampleRate));
    PutU32(out, static_cast<std::uint32_t>(sampleRate) * 2);
    PutU16(out, 2);
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, dataSize);
    for (const float sample : samples) {
        // Without the clamp a louder sample would wrap around in 16 bits. Scaling by 32767 while
        // FromWav divides by 32768 means 1.0 reads back as about 0.99997.
        const float clamped = std::clamp(sample, -1.0f, 1.0f);
        PutU16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(clamped * 32767.0f))));
    }
    return out;
}

}  // namespace torvane::platform::audio
