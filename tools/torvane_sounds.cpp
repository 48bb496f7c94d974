// The game's sound clips, synthesised: engine tone, tyre squeal, noise bursts, beeps and two
// short music loops. Its output under data/audio/clips is committed; run it again after a
// change here: torvane-sounds [FOLDER]
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace {

using torvane::platform::audio::AudioClip;

// Builds every clip in memory from formulas and writes each one out as a WAV file. Each sound
// function hands Make a formula for its amplitude at time t, and Make samples it into an
// AudioClip. Sine, Envelope, Noise and LowPass are the shared building blocks; the last two carry
// state from one sample to the next, so a clip that uses them creates its own. main synthesises
// the whole list before it writes the first file, and stops at the first write that fails.
constexpr int kRate = 48000;
constexpr double kTau = 2.0 * std::numbers::pi;

// A fixed sequence, so that every run writes the same files.
class Noise {
public:
    float Next() {
        _state = _state * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly, so the result runs from -1 up to, but not
        // including, 1.
        return static_cast<float>(_state >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
    }

private:
    std::uint32_t _state = 22222u;
};

// One-pole low-pass; `cutoff` in Hz.
class LowPass {
public:
    // The share of the gap to the input closed per sample: a cutoff of 2500 Hz at 48000 samples a
    // second gives about 0.28, 900 Hz about 0.11.
    explicit LowPass(double cutoff) : _alpha(static_cast<float>(1.0 - std::exp(-kTau * cutoff / kRate))) {}
    float operator()(float in) { return _value += _alpha * (in - _value); }

private:
    float _alpha;
    float _value = 0.0f;
};

AudioClip Make(const std::string& name, double seconds, const std::function<float(double t, int i)>& sample) {
    AudioClip clip;
    clip.name = name;
    clip.sampleRate = kRate;
    // Rounding keeps a product that lands just below a whole number, as 0.33 * 48000 might, from
    // losing a sample.
    const auto count = static_cast<int>(std::lround(seconds * kRate));
    clip.samples.resize(static_cast<std::size_t>(count));
    // Samples are requested once each in rising order, which formulas holding noise or filter
    // state depend on. Time is derived from the index, so rounding errors do not add up.
    for (int i = 0; i < count; ++i) clip.samples[static_cast<std::size_t>(i)] = sample(static_cast<double>(i) / kRate, i);
    return clip;
}

float Sine(double hz, double t) { return static_cast<float>(std::sin(kTau * hz * t)); }

// Rises over `attack` and falls to zero at `length`.
float Envelope(double t, double attack, double length) {
    // An attack of zero skips this division; `length` must be greater than `attack` for the next
    // one.
    if (t < attack) return static_cast<float>(t / attack);
    return static_cast<float>(std::max(0.0, 1.0 - (t - attack) / (length - attack)));
}

// A loop of whole cycles: 100 Hz firing, its harmonics, and a 24 Hz throb of the cylinders.
AudioClip Engine() {
    // Half a second holds 50 cycles of 100 Hz and 12 of 24 Hz, so the end meets the start without
    // a jump. A 25 Hz throb would stop mid-cycle, at 12.5.
    return Make("engine", 0.5, [](double t, int) {
        float tone = 0.0f;
        for (int harmonic = 1; harmonic <= 6; ++harmonic) tone += Sine(100.0 * harmonic, t) / static_cast<float>(harmonic);
        const float throb = 0.75f + 0.25f * Sine(24.0, t);
        return 0.35f * tone * throb;
    });
}

AudioClip Drift() {
    Noise noise;
    LowPass band(2500.0);
    // Capturing by reference is enough, since Make calls the formula only before it returns.
    return Make("drift", 1.0, [&](double t, int) {
        const float squeal = Sine(1100.0 + 40.0 * Sine(6.0, t), t);
        return 0.35f * squeal + 0.25f * band(noise.Next());
    });
}

AudioClip Boost() {
    Noise noise;
    LowPass air(900.0);
    return Make("boost", 1.0, [&](double t, int) { return 0.6f * air(noise.Next()) + 0.15f * Sine(180.0, t); });
}

AudioClip Scrape() {
    Noise noise;
    LowPass grind(4000.0);
    return Make("scrape", 0.33, [&](double t, int) {
        // Multiplying the two sines yields partials at 2263 and 2337 Hz, which beat against each
        // other.
        const float metal = 0.4f * Sine(2300.0, t) * Sine(37.0, t);
        return Envelope(t, 0.01, 0.33) * (0.6f * grind(noise.Next()) + metal);
    });
}

AudioClip Impact() {
    Noise noise;
    return Make("impact", 0.35, [&](double t, int) {
        // The pitch falls as it fades: the phase 70 * (t - t * t) has a slope of 70 Hz at the
        // start and 21 Hz at 0.35 s.
        const float thump = Sine(70.0 * (1.0 - t), t) * static_cast<float>(std::exp(-t * 12.0));
        const float crack = noise.Next() * static_cast<float>(std::exp(-t * 40.0));
        return 0.8f * thump + 0.5f * crack;
    });
}

AudioClip Beep() {
    return Make("beep", 0.3, [](double t, int) { return 0.6f * Sine(880.0, t) * Envelope(t, 0.005, 0.3); });
}

AudioClip Click() {
    return Make("click", 0.05, [](double t, int) { return 0.5f * Sine(2000.0, t) * Envelope(t, 0.002, 0.05); });
}

AudioClip Back() {
    return Make("back", 0.08, [](double t, int) {
        // The phase of a sweep from 1200 Hz down to 600 Hz over the clip.
        const double phase = 1200.0 * t - 3750.0 * t * t;
        // The slope of the phase is 1200 - 7500 * t, which reaches 600 at 0.08 s. The factor 3750
        // therefore depends on the clip length and must change with it.
        return 0.5f * static_cast<float>(std::sin(kTau * phase)) * Envelope(t, 0.003, 0.08);
    });
}

AudioClip TestSfx() {
    return Make("test_sfx", 0.25, [](double t, int) { return 0.5f * Sine(t < 0.12 ? 660.0 : 990.0, t) * Envelope(t, 0.005, 0.25); });
}

// Notes in Hz: a bar of four beats per chord, two notes of arpeggio a beat.
AudioClip Music(const std::string& name, const std::vector<std::vector<double>>& chords, double beatSeconds) {
    const double barSeconds = 4.0 * beatSeconds;
    return Make(name, barSeconds * static_cast<double>(chords.size()), [&](double t, int) {
        const auto bar = static_cast<std::size_t>(t / barSeconds);
        const std::vector<double>& chord = chords[bar % chords.size()];
        const double step = beatSeconds / 2.0;
        const auto note = static_cast<std::size_t>(t / step);
        const double since = t - static_cast<double>(note) * step;
        // Notes count from the start of the clip, so four-note chords begin each eight-note bar on
        // their first note. With 0.5 s beats, t = 2.6 is bar 1, note 10, hence chord entry 2. An
        // empty chord would divide by zero here.
        const double hz = chord[note % chord.size()];
        // The decay restarts with each note, while the sines run on clip time.
        const float lead = (Sine(hz, t) + 0.3f * Sine(2.0 * hz, t)) * static_cast<float>(std::exp(-since * 6.0));
        const float bass = 0.5f * Sine(chord.front() / 2.0, t);
        return 0.3f * lead + 0.15f * bass;
    });
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder =
        argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::path(TORVANE_SOURCE_DIR) / "data/audio/clips";
    std::filesystem::create_directories(folder);
    const std::vector<std::vector<double>> menuChords{
        {261.63, 329.63, 392.0, 523.25}, {220.0, 261.63, 329.63, 440.0}, {174.61, 220.0, 261.63, 349.23}, {196.0, 246.94, 293.66, 392.0}};
    const std::vector<std::vector<double>> podiumChords{
        {392.0, 493.88, 587.33, 783.99}, {261.63, 329.63, 392.0, 523.25}, {293.66, 369.99, 440.0, 587.33}, {392.0, 493.88, 587.33, 783.99}};
    // The names become file names, so they must differ or a later clip overwrites an earlier one.
    const std::vector<AudioClip> clips{Engine(),
                                       Drift(),
                                       Boost(),
                                       Scrape(),
                                       Impact(),
                                       Beep(),
                                       Click(),
                                       Back(),
                                       TestSfx(),
                                       Music("menu_music", menuChords, 0.5),
                                       Music("podium_music", podiumChords, 0.375)};
    for (const AudioClip& clip : clips) {
        const auto bytes = clip.ToWav();
        const auto path = folder / (clip.name + ".wav");
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // A failed open also leaves the stream in a failed state, so this check covers it too.
        // Files already written stay in place.
        if (!out) {
            std::cerr << "torvane-sounds: cannot write " << path.string() << "\n";
            return 1;
        }
    }
    std::cout << "torvane-sounds: wrote " << clips.size() << " clips to " << folder.string() << "\n";
    return 0;
}
