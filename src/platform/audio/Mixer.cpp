/*
 * Mixes a fixed set of voices into interleaved stereo, resampling each clip to the output rate and
 * gliding gains to avoid clicks. Play fills a free slot and returns a handle made of slot and
 * generation, which the other calls use to reach the voice. Setters only store targets; Mix moves
 * towards them and ends voices that have run out or been released. One lock guards voices, buses
 * and the listener flag, so a change falls between two mix calls, not inside one.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace torvane::platform::audio {

namespace {

float Finite(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

float ClampPan(float pan, float fallback) { return std::clamp(Finite(pan, fallback), -1.0f, 1.0f); }

}  // namespace

VoiceId Mixer::Play(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings) {
    // MixVoice relies on playing voices having a clip with at least one sample.
    if (!clip || clip->samples.empty()) return {};
    std::lock_guard hold(_lock);
    for (std::uint32_t slot = 0; slot < kVoices; ++slot) {
        Voice& voice = _voices[slot];
        if (voice.playing) continue;
        voice.clip = std::move(clip);
        voice.settings = settings;
        // A gain that isn't finite starts silent, whereas a bad pitch falls back to normal speed.
        voice.settings.gain = std::max(0.0f, Finite(settings.gain, 0.0f));
        voice.settings.pitch = std::max(0.0f, Finite(settings.pitch, 1.0f));
        voice.settings.pan = ClampPan(settings.pan, 0.0f);
        // Pan starts at its target; only the gain glides in.
        voice.appliedPan = voice.settings.pan;
        voice.position = 0.0;
        // A start from silence glides in over the first mix call like any change of gain.
        voice.appliedGain = 0.0f;
        voice.generation = _nextGeneration++;
        // Skips generation 0 when the counter wraps.
        if (_nextGeneration == 0) _nextGeneration = 1;
        voice.playing = true;
        voice.releasing = false;
        return {slot, voice.generation};
    }
    // With every slot taken the new sound is dropped; no playing voice is cut off for it.
    return {};
}

// The caller must hold the lock. A handle kept after its voice ended finds nothing, even when the
// slot plays again, because the generation differs.
Mixer::Voice* Mixer::Find(VoiceId id) {
    if (!id || id.slot >= kVoices) return nullptr;
    Voice& voice = _voices[id.slot];
    return voice.playing && voice.generation == id.generation ? &voice : nullptr;
}

const Mixer::Voice* Mixer::Find(VoiceId id) const { return const_cast<Mixer*>(this)->Find(id); }

// Cuts the sound off at its present level; Release is the way to fade it.
void Mixer::Stop(VoiceId id) {
    std::lock_guard hold(_lock);
    if (Voice* voice = Find(id)) {
        voice->playing = false;
        voice->clip.reset();
    }
}

void Mixer::Release(VoiceId id) {
    std::lock_guard hold(_lock);
    // The voice keeps its slot and counts as playing until the next Mix has faded it out.
    if (Voice* voice = Find(id)) voice->releasing = true;
}

void Mixer::SetGain(VoiceId id, float gain) {
    std::lock_guard hold(_lock);
    // A value that isn't finite leaves the present gain in place; negative ones become 0.
    if (Voice* voice = Find(id)) voice->settings.gain = std::max(0.0f, Finite(gain, voice->settings.gain));
}

void Mixer::SetPitch(VoiceId id, float pitch) {
    std::lock_guard hold(_lock);
    if (Voice* voice = Find(id)) voice->settings.pitch = std::max(0.0f, Finite(pitch, voice->settings.pitch));
}

void Mixer::SetPan(VoiceId id, float pan) {
    std::lock_guard hold(_lock);
    if (Voice* voice = Find(id)) voice->settings.pan = ClampPan(pan, voice->settings.pan);
}

bool Mixer::IsPlaying(VoiceId id) const {
    std::lock_guard hold(_lock);
    return Find(id) != nullptr;
}

void Mixer::StopAll() {
    std::lock_guard hold(_lock);
    for (Voice& voice : _voices) {
        voice.playing = false;
        voice.clip.reset();
    }
}

int Mixer::PlayingVoices() const {
    std::lock_guard hold(_lock);
    return static_cast<int>(std::count_if(_voices.begin(), _voices.end(), [](const Voice& voice) { return voice.playing; }));
}

void Mixer::SetBusGain(Bus bus, float gain) {
    std::lock_guard hold(_lock);
    _buses[static_cast<std::size_t>(bus)].gain = std::max(0.0f, Finite(gain, 1.0f));
}

// Kept apart from the bus gain so that setting one doesn't erase the other; they are multiplied
// when mixing.
void Mixer::SetBusTrim(Bus bus, float gain, float pitch) {
    std::lock_guard hold(_lock);
    BusState& state = _buses[static_cast<std::size_t>(bus)];
    state.trimGain = std::max(0.0f, Finite(gain, 1.0f));
    state.trimPitch = std::max(0.0f, Finite(pitch, 1.0f));
}

float Mixer::BusGain(Bus bus) const {
    std::lock_guard hold(_lock);
    const BusState& state = _buses[static_cast<std::size_t>(bus)];
    return state.gain * state.trimGain;
}

void Mixer::SetListenerOn(bool on) {
    std::lock_guard hold(_lock);
    _listenerOn = on;
}

// Adds to what the buffer holds, so the caller prepares its content and gives room for 2 * frames
// floats.
void Mixer::Mix(float* out, int frames) {
    if (frames <= 0) return;
    std::lock_guard hold(_lock);
    for (Voice& voice : _voices) {
        if (voice.playing) MixVoice(voice, out, frames);
    }
}

void Mixer::MixVoice(Voice& voice, float* out, int frames) {
    const BusState& bus = _buses[static_cast<std::size_t>(voice.settings.bus)];
    const bool heard = !voice.settings.needsListener || _listenerOn;
    // An unheard voice is mixed at gain 0 but still advances, so it comes back further along in
    // the clip.
    const float target = heard && !voice.releasing ? voice.settings.gain * bus.gain * bus.trimGain : 0.0f;
    const std::vector<float>& samples = voice.clip->samples;
    const auto length = static_cast<double>(samples.size());
    // Clip samples per output frame: a 24000 Hz clip at 48000 Hz output and normal pitch steps by
    // 0.5.
    const double step = voice.settings.pitch * bus.trimPitch * voice.clip->sampleRate / static_cast<double>(_sampleRate);
    // Each ear's gain glides on its own from where the last call left it.
    const auto leftOf = [](float gain, float pan) { return gain * std::min(1.0f, 1.0f - pan); };
    // Pan only turns down the far ear: at 0.5 the left gets half the gain and the right keeps all
    // of it.
    const auto rightOf = [](float gain, float pan) { return gain * std::min(1.0f, 1.0f + pan); };
    const float perFrame = 1.0f / static_cast<float>(frames);
    float left = leftOf(voice.appliedGain, voice.appliedPan);
    float right = rightOf(voice.appliedGain, voice.appliedPan);
    const float leftStep = (leftOf(target, voice.settings.pan) - left) * perFrame;
    const float rightStep = (rightOf(target, voice.settings.pan) - right) * perFrame;
    double position = voice.position;
    const std::size_t last = samples.size() - 1;
    for (int frame = 0; frame < frames; ++frame) {
        // Checked before reading, so a one-shot that ends exactly with the buffer still counts as
        // playing until the next call.
        if (position >= length) {
            if (!voice.settings.loop) {
                voice.playing = false;
                voice.clip.reset();
                return;
            }
            // Keeps the overshoot so the loop stays in time: position 10.5 in a 10-sample clip
            // resumes at 0.5. It also copes with steps longer than the clip.
            position = std::fmod(position, length);
        }
        const auto index = static_cast<std::size_t>(position);
        const auto fraction = static_cast<float>(position - static_cast<double>(index));
        // A loop reads its first sample after its last; a one-shot fades to its last.
        const std::size_t next = index < last ? index + 1 : (voice.settings.loop ? 0 : last);
        // Linear interpolation: position 2.25 takes 0.75 of sample 2 and 0.25 of sample 3.
        const float sample = samples[index] + (samples[next] - samples[index]) * fraction;
        // Stepping before use brings the last frame to the target, from which the next call goes
        // on.
        left += leftStep;
        right += rightStep;
        out[2 * frame] += sample * left;
        out[2 * frame + 1] += sample * right;
        position += step;
    }
    voice.position = position;
    voice.appliedGain = target;
    voice.appliedPan = voice.settings.pan;
    // The gain has reached 0 by now, so the slot can be freed without a click.
    if (voice.releasing) {
        voice.playing = false;
        voice.clip.reset();
    }
}

}  // namespace torvane::platform::audio
