/*
 * Reads sound banks from JSON into events and actions, and runs those actions as voices on the
 * mixer. A bank is parsed whole, clips included, into a local value and joins the engine only when
 * nothing failed. Posting an event runs its actions in order; parameters and states set later are
 * pushed on to the running voices and the bus gains. The list of playing voices ties the two sides
 * together and points into the banks' actions, so a bank's entries must leave that list before the
 * bank is erased.
 */
#include "platform/audio/SoundEngine.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/engine/Debug.h"
#include "platform/engine/services/Resources.h"

namespace torvane::platform::audio {

namespace {

using Json = nlohmann::json;

std::string BankPath(std::string_view name) { return "audio/banks/" + std::string(name) + ".json"; }
std::string ClipPath(std::string_view name) { return "audio/clips/" + std::string(name) + ".wav"; }

// A missing key, a value of another type and a `value` that is no object all give the fallback
// without an error.
float Number(const Json& value, const char* key, float fallback) {
    const auto found = value.find(key);
    return found != value.end() && found->is_number() ? found->get<float>() : fallback;
}

std::string Text(const Json& value, const char* key) {
    const auto found = value.find(key);
    return found != value.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// An absent key is no error: the mapping keeps its constant of 1. Evaluate later tells the two
// forms apart by whether `parameter` is empty, which is why an object without a parameter name is
// refused here. `from` may lie above `to`, which makes the result fall as the parameter rises.
bool ReadMapping(const Json& action, const char* key, SoundEngine::Mapping& mapping, std::string& error) {
    const auto found = action.find(key);
    if (found == action.end()) return true;
    if (found->is_number()) {
        mapping.constant = found->get<float>();
        return true;
    }
    if (!found->is_object() || Text(*found, "parameter").empty()) {
        error = std::string("\"") + key + "\" is a number or {\"parameter\", \"from\", \"to\"}";
        return false;
    }
    mapping.parameter = Text(*found, "parameter");
    mapping.from = Number(*found, "from", 0.0f);
    mapping.to = Number(*found, "to", 1.0f);
    return true;
}

bool ReadBus(const Json& value, Bus& bus, std::string& error) {
    const std::string name = value.is_string() ? value.get<std::string>() : std::string();
    if (name == "music") bus = Bus::Music;
    else if (name == "sfx") bus = Bus::Sfx;
    else {
        error = "a bus is \"music\" or \"sfx\"";
        return false;
    }
    return true;
}

bool ReadAction(const Json& value, SoundEngine::Action& action, std::string& error) {
    using Kind = SoundEngine::Action::Kind;
    if (!value.is_object()) {
        error = "an action is an object";
        return false;
    }
    const std::string kind = Text(value, "action");
    if (kind == "play" || kind == "loop") {
        action.kind = kind == "play" ? Kind::Play : Kind::Loop;
        action.clip = Text(value, "clip");
        if (action.clip.empty()) {
            error = "a " + kind + " action names its \"clip\"";
            return false;
        }
        if (value.contains("bus") && !ReadBus(value["bus"], action.bus, error)) return false;
        if (!ReadMapping(value, "gain", action.gain, error) || !ReadMapping(value, "pitch", action.pitch, error)) return false;
        if (const auto when = value.find("whenSwitch"); when != value.end() && when->is_object()) {
            action.switchGroup = Text(*when, "group");
            action.switchValue = Text(*when, "value");
        }
    } else if (kind == "stop") {
        action.kind = Kind::Stop;
        action.target = Text(value, "event");
    } else if (kind == "setParameter") {
        action.kind = Kind::SetParameter;
        action.target = Text(value, "parameter");
        action.number = Number(value, "value", 0.0f);
    } else if (kind == "setState") {
        action.kind = Kind::SetState;
        action.target = Text(value, "group");
        action.value = Text(value, "state");
    } else {
        error = "unknown action \"" + kind + "\"";
        return false;
    }
    // Play and loop have had their clip checked above; the other kinds all keep what they act on
    // in `target`, so one check serves the three.
    if (action.kind != Kind::Play && action.kind != Kind::Loop && action.target.empty()) {
        error = "a " + kind + " action names its target";
        return false;
    }
    return true;
}

// On failure the bank may be half filled, so the caller has to throw it away.
bool ReadBank(std::string_view name, const Json& root, SoundEngine::Bank& bank, std::string& error) {
    bank.name = std::string(name);
    if (!root.is_object() || !root.contains("events") || !root["events"].is_object()) {
        error = "a bank is an object with \"events\"";
        return false;
    }
    if (const auto parameters = root.find("parameters"); parameters != root.end() && parameters->is_object()) {
        for (const auto& [parameterName, value] : parameters->items()) {
            SoundEngine::Parameter parameter;
            parameter.min = Number(value, "min", 0.0f);
            parameter.max = Number(value, "max", 100.0f);
            // Without a default the parameter starts at the bottom of its range: a "min" of 10
            // alone gives 10.
            parameter.defaultValue = Number(value, "default", parameter.min);
            // Evaluate divides by max - min, so an empty range must not get past this point.
            if (!(parameter.max > parameter.min)) {
                error = "parameter " + parameterName + ": max lies above min";
                return false;
            }
            bank.parameters[parameterName] = parameter;
        }
    }
    if (const auto buses = root.find("buses"); buses != root.end() && buses->is_object()) {
        for (const auto& [busName, value] : buses->items()) {
            SoundEngine::BusRule rule;
            if (!ReadBus(Json(busName), rule.bus, error) || !ReadMapping(value, "volume", rule.volume, error)) return false;
            if (const auto muted = value.find("mutedBy"); muted != value.end() && muted->is_array()) {
                for (const auto& state : *muted) rule.mutedBy.emplace_back(Text(state, "group"), Text(state, "state"));
            }
            bank.buses.push_back(std::move(rule));
        }
    }
    for (const auto& [eventName, actions] : root["events"].items()) {
        if (!actions.is_array()) {
            error = "event " + eventName + ": a list of actions is expected";
            return false;
        }
        // The entry is made even for an empty list, so posting such an event still counts as
        // found.
        auto& list = bank.events[eventName];
        for (const auto& value : actions) {
            SoundEngine::Action action;
            if (!ReadAction(value, action, error)) {
                error = "event " + eventName + ": " + error;
                return false;
            }
            // Each clip is loaded once per bank and shared by the actions that name it. Run looks
            // clips up without a check, relying on this step having stored every one.
            if (!action.clip.empty() && !bank.clips.contains(action.clip)) {
                auto clip = AudioClip::Load(ClipPath(action.clip), error);
                if (!clip) return false;
                bank.clips[action.clip] = std::move(clip);
            }
            list.push_back(std::move(action));
        }
    }
    return true;
}

}  // namespace

Mixer& SoundEngine::ProcessMixer() {
    static Mixer mixer;
    return mixer;
}

// The mixer is built while the engine's constructor argument is evaluated, so it is finished first
// and destroyed last; the engine's reference to it stays good throughout.
SoundEngine& SoundEngine::Instance() {
    static SoundEngine engine(ProcessMixer());
    return engine;
}

bool SoundEngine::LoadBank(std::string_view name, std::string& error) {
    if (_banks.contains(name)) return true;
    const auto root = engine::Resources::LoadJson(BankPath(name));
    if (!root) {
        error = BankPath(name) + ": no such bank, or not JSON";
        return false;
    }
    Bank bank;
    if (!ReadBank(name, *root, bank, error)) {
        error = BankPath(name) + ": " + error;
        return false;
    }
    // From here on the actions keep their addresses until the bank is erased: map nodes stay put
    // when other banks come or go, and the lists are not changed after loading. Playing entries
    // depend on that.
    _banks.emplace(std::string(name), std::move(bank));
    RefreshBuses();
    return true;
}

// Nothing is checked here; a bad name shows up only in the Update that runs the load. `done` may
// be empty.
void SoundEngine::LoadBankAsync(std::string name, std::function<void(bool)> done) {
    _pendingLoads.emplace_back(std::move(name), std::move(done));
}

void SoundEngine::Update() {
    // A completion may ask for another load: it waits for the next update.
    auto pending = std::move(_pendingLoads);
    // A moved-from deque is valid but not promised to be empty. Callbacks append to this member
    // while the loop walks the local one, so its iterators stay valid.
    _pendingLoads.clear();
    for (auto& [name, done] : pending) {
        std::string error;
        const bool loaded = LoadBank(name, error);
        if (!loaded) engine::Debug::LogWarning("Sound bank " + name + " did not load: " + error);
        if (done) done(loaded);
    }
    DropEnded();
    if (_positions.empty()) return;
    for (const Playing& playing : _playing) {
        // The global object never has a position, so its voices stay at the centre pan they
        // started with.
        if (playing.object != kGlobalObject) _mixer.SetPan(playing.voice, PanOf(playing.object));
    }
}

// The voices go first because their entries hold pointers to this bank's actions. The buses are
// worked out again at the end, since the bank's volume and mute rules go with it.
bool SoundEngine::UnloadBank(std::string_view name) {
    const auto found = _banks.find(name);
    if (found == _banks.end()) return false;
    std::erase_if(_playing, [&](const Playing& playing) {
        if (playing.bank != name) return false;
        _mixer.Stop(playing.voice);
        return true;
    });
    _banks.erase(found);
    RefreshBuses();
    return true;
}

bool SoundEngine::IsBankLoaded(std::string_view name) const { return _banks.contains(name); }

std::vector<std::string> SoundEngine::LoadedBanks() const {
    std::vector<std::string> names;
    for (const auto& [name, bank] : _banks) names.push_back(name);
    return names;
}

// Banks are searched in name order and the first one with the event wins: if "Car" and "Menu" both
// define "Click", only Car's actions run. True means the event was found, not that a voice
// started; a switch or a full mixer may have kept it silent.
bool SoundEngine::PostEvent(std::string_view event, GameObjectId object) {
    for (const auto& [name, bank] : _banks) {
        const auto found = bank.events.find(event);
        if (found == bank.events.end()) continue;
        for (const Action& action : found->second) Run(bank, found->first, action, object);
        return true;
    }
    return false;
}

void SoundEngine::Run(const Bank& bank, std::string_view event, const Action& action, GameObjectId object) {
    using Kind = Action::Kind;
    switch (action.kind) {
        case Kind::Play:
        case Kind::Loop: {
            // A switch has no global fallback: an object whose group was never set plays none of
            // the actions that ask for it.
            if (!action.switchGroup.empty()) {
                const auto found = _switches.find({object, action.switchGroup});
                if (found == _switches.end() || found->second != action.switchValue) return;
            }
            VoiceSettings settings;
            settings.loop = action.kind == Kind::Loop;
            settings.bus = action.bus;
            settings.gain = Evaluate(action.gain, object);
            settings.pitch = Evaluate(action.pitch, object);
            settings.pan = PanOf(object);
            // Posting prunes too, so many events between two updates don't pile up entries for
            // voices that have ended.
            DropEnded();
            const VoiceId voice = _mixer.Play(bank.clips.find(action.clip)->second, settings);
            // With no voice free the sound is dropped, not queued. The action is kept so that
            // later parameter changes can evaluate its gain and pitch again.
            if (voice) _playing.push_back({voice, object, std::string(event), bank.name, &action});
            return;
        }
        case Kind::Stop:
            // Matches by event name and object, whichever bank started the voice. The entry goes
            // at once while the voice still glides out, so PlayingCount drops immediately.
            std::erase_if(_playing, [&](const Playing& playing) {
                if (playing.object != object || playing.event != action.target) return false;
                _mixer.Release(playing.voice);
                return true;
            });
            return;
        case Kind::SetParameter: SetParameter(action.target, action.number); return;
        case Kind::SetState: SetState(action.target, action.value); return;
    }
}

// When several banks define the same parameter, the first in name order sets its range and
// default.
const SoundEngine::Parameter* SoundEngine::FindParameter(std::string_view name) const {
    for (const auto& [bankName, bank] : _banks) {
        if (const auto found = bank.parameters.find(name); found != bank.parameters.end()) return &found->second;
    }
    return nullptr;
}

float SoundEngine::GetParameter(std::string_view parameter, GameObjectId object) const {
    if (object != kGlobalObject) {
        if (const auto found = _objectValues.find({object, std::string(parameter)}); found != _objectValues.end()) return found->second;
    }
    if (const auto found = _globalValues.find(parameter); found != _globalValues.end()) return found->second;
    const Parameter* definition = FindParameter(parameter);
    return definition ? definition->defaultValue : 0.0f;
}

// Places the parameter within its range and carries that share over to [from, to]. With a range of
// 0 to 100, from 0.5 and to 2.0, a value of 40 gives t = 0.4 and 0.5 + 1.5 * 0.4 = 1.1; a value of
// 150 is held at 2.0. A parameter no bank defines is taken to run from 0 to 100.
float SoundEngine::Evaluate(const Mapping& mapping, GameObjectId object) const {
    if (mapping.parameter.empty()) return mapping.constant;
    const Parameter* definition = FindParameter(mapping.parameter);
    const float min = definition ? definition->min : 0.0f;
    const float max = definition ? definition->max : 100.0f;
    const float t = std::clamp((GetParameter(mapping.parameter, object) - min) / (max - min), 0.0f, 1.0f);
    return mapping.from + (mapping.to - mapping.from) * t;
}

void SoundEngine::SetParameter(std::string_view parameter, float value, GameObjectId object) {
    // A NaN would pass through the clamp in Evaluate and reach the mixer. Finite values are stored
    // as given, even outside the range; only Evaluate limits them.
    if (!std::isfinite(value)) return;
    if (object == kGlobalObject) _globalValues[std::string(parameter)] = value;
    else _objectValues[{object, std::string(parameter)}] = value;
    RefreshVoices(parameter);
    RefreshBuses();
}

// Goes over the voices of all objects, since a global change reaches each one without a value of
// its own.
void SoundEngine::RefreshVoices(std::string_view parameter) {
    for (const Playing& playing : _playing) {
        const Action& action = *playing.action;
        if (action.gain.parameter == parameter) _mixer.SetGain(playing.voice, Evaluate(action.gain, playing.object));
        if (action.pitch.parameter == parameter) _mixer.SetPitch(playing.voice, Evaluate(action.pitch, playing.object));
    }
}

// Each gain is rebuilt from 1 over all loaded banks, so unloading a bank or leaving a state undoes
// its effect. Rules multiply: volumes of 0.5 and 0.8 give 0.4, and one matching mute makes the
// product 0 whatever follows.
void SoundEngine::RefreshBuses() {
    for (const Bus bus : {Bus::Music, Bus::Sfx}) {
        float gain = 1.0f;
        for (const auto& [name, bank] : _banks) {
            for (const BusRule& rule : bank.buses) {
                if (rule.bus != bus) continue;
                gain *= Evaluate(rule.volume, kGlobalObject);
                for (const auto& [group, state] : rule.mutedBy) {
                    if (GetState(group) == state) gain = 0.0f;
                }
            }
        }
        _mixer.SetBusGain(bus, gain);
    }
}

void SoundEngine::SetState(std::string_view group, std::string_view state) {
    _states[std::string(group)] = std::string(state);
    RefreshBuses();
}

std::string SoundEngine::GetState(std::string_view group) const {
    const auto found = _states.find(group);
    return found != _states.end() ? found->second : std::string();
}

// Read only when a play or loop action starts, so voices already running are not affected.
void SoundEngine::SetSwitch(std::string_view group, std::string_view value, GameObjectId object) {
    _switches[{object, std::string(group)}] = std::string(value);
}

void SoundEngine::SetListener(const engine::Vector3& position, const engine::Vector3& right) {
    const float length = right.Magnitude();
    // A direction without a usable length leaves the previous ear in place. Otherwise it is scaled
    // to length 1, which PanOf needs to get a plain cosine.
    if (!(length > 1e-6f) || !std::isfinite(length)) return;
    _listener = Ear{position, right / length};
}

void SoundEngine::ClearListener() { _listener.reset(); }

void SoundEngine::SetObjectPosition(GameObjectId object, const engine::Vector3& position) {
    if (object != kGlobalObject) _positions[object] = position;
}

float SoundEngine::PanOf(GameObjectId object) const {
    if (!_listener) return 0.0f;
    const auto found = _positions.find(object);
    if (found == _positions.end()) return 0.0f;
    const engine::Vector3 offset = found->second - _listener->position;
    const float distance = offset.Magnitude();
    // A sound at the ear is heard in both.
    if (!(distance > 0.01f) || !std::isfinite(distance)) return 0.0f;
    // The cosine of the angle between the sound and the ear's right. With the ear at the origin
    // facing so that right is (1, 0, 0), an object at (3, 0, 4) is 5 away and gets 3 / 5 = 0.6.
    // Rounding can carry the quotient just past 1, hence the clamp. Distance affects only the
    // pan's direction, not loudness.
    return std::clamp(engine::Vector3::Dot(offset, _listener->right) / distance, -1.0f, 1.0f);
}

// The playing entries stay, so a stop action on the object still finds its voices; their mappings
// fall back to global values the next time they are evaluated.
void SoundEngine::ForgetObject(GameObjectId object) {
    _positions.erase(object);
    std::erase_if(_objectValues, [object](const auto& entry) { return entry.first.first == object; });
    std::erase_if(_switches, [object](const auto& entry) { return entry.first.first == object; });
}

void SoundEngine::StopAll() {
    for (const Playing& playing : _playing) _mixer.Release(playing.voice);
    _playing.clear();
}

// Asks the mixer as well, because the list can hold ended voices until the next pruning. An event
// that starts two clips counts as two.
int SoundEngine::PlayingCount(std::string_view event, GameObjectId object) const {
    return static_cast<int>(std::count_if(_playing.begin(), _playing.end(), [&](const Playing& playing) {
        return playing.object == object && playing.event == event && _mixer.IsPlaying(playing.voice);
    }));
}

void SoundEngine::DropEnded() {
    std::erase_if(_playing, [this](const Playing& playing) { return !_mixer.IsPlaying(playing.voice); });
}

// The playing list is emptied before the banks, whose actions it points to. With no banks left,
// the last call brings both bus gains back to 1.
void SoundEngine::Reset() {
    StopAll();
    _mixer.StopAll();
    _banks.clear();
    _globalValues.clear();
    _objectValues.clear();
    _states.clear();
    _switches.clear();
    _positions.clear();
    _listener.reset();
    _pendingLoads.clear();
    _mixer.SetListenerOn(true);
    RefreshBuses();
}

}  // namespace torvane::platform::audio
