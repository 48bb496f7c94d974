#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/engine/math/Vector3.h"

namespace torvane::platform::audio {

// The object a sound is posted on; 0 is the global object.
using GameObjectId = std::uint64_t;
inline constexpr GameObjectId kGlobalObject = 0;

// Our audio middleware: sound banks are JSON files under data/audio/banks (`<Name>.json`)
// whose events are lists of actions on clips of data/audio/clips:
//
//   "PlayCarEngine": [{"action": "loop", "clip": "engine", "gain": 0.3,
//                      "pitch": {"parameter": "EnginePitch", "from": 0.5, "to": 2.0}}]
//
// Actions: "play" and "loop" start the clip on the object ("bus" music or sfx, "gain",
// "pitch", each of the last two a number or a mapping of a game parameter's range onto
// [from, to]; "whenSwitch" {"group", "value"} plays only while the object's switch says so);
// "stop" releases the voices an "event" started on the object; "setParameter" sets a global
// "parameter" to "value"; "setState" sets a state "group" to "state". A bank's "parameters"
// give each game parameter its range and default; its "buses" give a bus its "volume" (a
// parameter mapping) and the states that mute it ("mutedBy": [{"group", "state"}]).
// A game parameter has a global value and, per object, a value of its own that wins.
//
// Main thread only; the mixer it plays on may be mixed on another thread.
class SoundEngine {
public:
    explicit SoundEngine(Mixer& mixer) : _mixer(mixer) {}

    // The process's engine, over the process's mixer.
    static SoundEngine& Instance();
    static Mixer& ProcessMixer();

    // False with `error` set when the bank's file is missing or malformed; loading a loaded
    // bank does nothing.
    bool LoadBank(std::string_view name, std::string& error);
    // Loads at the next Update and tells `done` whether it did.
    void LoadBankAsync(std::string name, std::function<void(bool loaded)> done);
    // Its voices stop; false when it was not loaded.
    bool UnloadBank(std::string_view name);
    bool IsBankLoaded(std::string_view name) const;
    std::vector<std::string> LoadedBanks() const;

    // False when no loaded bank has the event.
    bool PostEvent(std::string_view event, GameObjectId object);
    void SetParameter(std::string_view parameter, float value, GameObjectId object = kGlobalObject);
    // The object's own value, else the global one, else the parameter's default (0 when no
    // loaded bank defines it).
    float GetParameter(std::string_view parameter, GameObjectId object = kGlobalObject) const;
    void SetState(std::string_view group, std::string_view state);
    std::string GetState(std::string_view group) const;
    void SetSwitch(std::string_view group, std::string_view value, GameObjectId object);

    // Where the ear is and which way its right hand points. Voices on an object with a
    // position are panned towards the object's side; with no ear every voice is in the middle.
    void SetListener(const engine::Vector3& position, const engine::Vector3& right);
    void ClearListener();
    void SetObjectPosition(GameObjectId object, const engine::Vector3& position);
    // -1 for a sound on the ear's left, 1 on its right, 0 ahead, behind or unplaced.
    float PanOf(GameObjectId object) const;

    // The object's values, switches and position are dropped; what it plays plays on.
    void ForgetObject(GameObjectId object);
    void StopAll();
    // Voices started by the event on the object and still playing.
    int PlayingCount(std::string_view event, GameObjectId object) const;

    // Completes the asynchronous loads and follows moving sounds with their pan; once a frame.
    void Update();
    // Unloads everything and forgets every value: a fresh engine.
    void Reset();

    struct Mapping {
        std::string parameter;
        float constant = 1.0f;
        float from = 1.0f;
        float to = 1.0f;
    };
    struct Action {
        enum class Kind { Play, Loop, Stop, SetParameter, SetState };
        Kind kind = Kind::Play;
        std::string clip;
        Bus bus = Bus::Sfx;
        Mapping gain;
        Mapping pitch;
        std::string target;
        std::string value;
        float number = 0.0f;
        std::string switchGroup;
        std::string switchValue;
    };
    struct Parameter {
        float min = 0.0f;
        float max = 100.0f;
        float defaultValue = 0.0f;
    };
    struct BusRule {
        Bus bus = Bus::Sfx;
        Mapping volume;
        std::vector<std::pair<std::string, std::string>> mutedBy;
    };
    struct Bank {
        std::string name;
        std::map<std::string, std::vector<Action>, std::less<>> events;
        std::map<std::string, Parameter, std::less<>> parameters;
        std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips;
        std::vector<BusRule> buses;
    };

private:
    struct Playing {
        VoiceId voice;
        GameObjectId object = kGlobalObject;
        std::string event;
        std::string bank;
        const Action* action = nullptr;
    };

    void Run(const Bank& bank, std::string_view event, const Action& action, GameObjectId object);
    float Evaluate(const Mapping& mapping, GameObjectId object) const;
    const Parameter* FindParameter(std::string_view name) const;
    void RefreshBuses();
    void RefreshVoices(std::string_view parameter);
    void DropEnded();

    Mixer& _mixer;
    std::map<std::string, Bank, std::less<>> _banks;
    std::map<std::string, float, std::less<>> _globalValues;
    std::map<std::pair<GameObjectId, std::string>, float> _objectValues;
    std::map<std::string, std::string, std::less<>> _states;
    std::map<std::pair<GameObjectId, std::string>, std::string> _switches;
    std::map<GameObjectId, engine::Vector3> _positions;
    struct Ear {
        engine::Vector3 position;
        engine::Vector3 right;
    };
    std::optional<Ear> _listener;
    std::vector<Playing> _playing;
    std::deque<std::pair<std::string, std::function<void(bool)>>> _pendingLoads;
};

}  // namespace torvane::platform::audio
