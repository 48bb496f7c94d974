#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace torvane::testing {

// What a test hears in a stereo recording (left and right interleaved), over [from, to)
// seconds, in one ear: 0 the left, 1 the right.
struct SoundListening {
    const std::vector<float>& samples;
    int sampleRate = 48000;
    int channel = 0;

    std::size_t Frame(double seconds) const {
        return std::min(samples.size() / 2, static_cast<std::size_t>(std::max(0.0, seconds) * sampleRate));
    }

    double Rms(double from, double to) const {
        const std::size_t begin = Frame(from);
        const std::size_t end = Frame(to);
        if (end <= begin) return 0.0;
        double sum = 0.0;
        for (std::size_t frame = begin; frame < end; ++frame) sum += samples[2 * frame + channel] * samples[2 * frame + channel];
        return std::sqrt(sum / static_cast<double>(end - begin));
    }

    // Rising zero crossings per second: the frequency of a plain tone.
    double Frequency(double from, double to) const {
        const std::size_t begin = Frame(from);
        const std::size_t end = Frame(to);
        int crossings = 0;
        for (std::size_t frame = begin + 1; frame < end; ++frame) {
            if (samples[2 * (frame - 1) + channel] < 0.0f && samples[2 * frame + channel] >= 0.0f) ++crossings;
        }
        return end > begin ? crossings * static_cast<double>(sampleRate) / static_cast<double>(end - begin) : 0.0;
    }

    // The first moment at or after `from` whose 10 ms window is louder than `threshold`; -1
    // when none is.
    double FirstSound(double from, double threshold = 0.01) const {
        constexpr double kWindow = 0.01;
        const double length = static_cast<double>(samples.size() / 2) / sampleRate;
        for (double t = from; t + kWindow <= length; t += kWindow) {
            if (Rms(t, t + kWindow) > threshold) return t;
        }
        return -1.0;
    }
};

}  // namespace torvane::testing
