/*
 * Turns the queued window records into one steady state per frame. Push only stores a record;
 * BeginFrame ages the last frame's state, applies the records in the order they came, copies the
 * fingers for readers, moves the simulated tilt and then tells the subscribers. The state sits in
 * one Devices object that the readers look into directly. Names are lowered both when stored and
 * when looked up, which is what makes them ignore case.
 */
#include "platform/engine/input/Input.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "platform/engine/math/MathHelpers.h"

namespace torvane::platform::engine {

namespace {

// A finger stays listed for the whole frame in which it ends, and StartFrame drops it in the next
// one.
struct Finger {
    Touch touch;
    // Went down and up within one frame: it ends in the next one, so that no tap is lost.
    bool endNextFrame = false;
};

struct Devices {
    std::vector<InputRecord> queued;
    std::set<std::string, std::less<>> held;
    // Unlike held, pressed and released cover one frame only and are emptied by StartFrame.
    std::set<std::string, std::less<>> pressed;
    std::set<std::string, std::less<>> released;
    // Pressed and released within one frame: held for that frame, released in the next.
    std::set<std::string, std::less<>> releaseNextFrame;
    std::map<std::string, float, std::less<>> axes;
    // Kept apart from the keys, because "a" names both a key and a controller button.
    std::set<std::string, std::less<>> buttons;
    bool controller = false;
    std::vector<Finger> fingers;
    // What readers see: a copy of the fingers made in BeginFrame once all records are applied.
    std::vector<Touch> touches;
    Vector2 mouse;
    Vector3 acceleration;
    bool accelerometer = false;
    DeviceOrientation orientation = DeviceOrientation::Unknown;
};

Devices& State() {
    static Devices devices;
    return devices;
}

std::string Lower(std::string_view name) {
    std::string result(name);
    // The unsigned char parameter matters: tolower is undefined for negative char values.
    std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

// Ended fingers are skipped, so an id that goes down again in the frame of its release starts a
// new touch beside the ended one.
Finger* FindFinger(int id) {
    for (Finger& finger : State().fingers) {
        if (finger.touch.fingerId == id && finger.touch.phase != TouchPhase::Ended) return &finger;
    }
    return nullptr;
}

void StartFrame(float deltaTime) {
    Devices& s = State();
    // Has to come before the loop, which would otherwise turn fingers that ended last frame back
    // into Stationary ones.
    std::erase_if(s.fingers, [](const Finger& f) { return f.touch.phase == TouchPhase::Ended; });
    for (Finger& finger : s.fingers) {
        finger.touch.deltaPosition = Vector2::Zero();
        finger.touch.deltaTime = deltaTime;
        finger.touch.phase = finger.endNextFrame ? TouchPhase::Ended : TouchPhase::Stationary;
        finger.endNextFrame = false;
    }
    s.pressed.clear();
    s.released.clear();
    // Runs before the new records are applied, so a key that goes down again in this frame counts
    // as a fresh press.
    for (const std::string& key : s.releaseNextFrame) {
        s.held.erase(key);
        s.released.insert(key);
    }
    s.releaseNextFrame.clear();
}

void Apply(const InputRecord& record, float deltaTime) {
    Devices& s = State();
    const std::string name = Lower(record.name);
    switch (record.kind) {
        case InputRecord::Kind::KeyDown:
            // Key repeat sends further downs for a held key; insert then reports false and no
            // second press is raised.
            if (s.held.insert(name).second) s.pressed.insert(name);
            // Down, up, down within one frame leaves the key held, so the pending release is
            // dropped.
            s.releaseNextFrame.erase(name);
            break;
        case InputRecord::Kind::KeyUp:
            // An up without a down before it, such as after Reset, raises no release.
            if (!s.held.contains(name)) break;
            if (s.pressed.contains(name)) {
                s.releaseNextFrame.insert(name);
            } else {
                s.held.erase(name);
                s.released.insert(name);
            }
            break;
        case InputRecord::Kind::PointerDown:
            if (record.pointerId == 0) s.mouse = record.position;
            if (Finger* finger = FindFinger(record.pointerId)) {
                // A finger that lifts and lands again within its first frame goes on as one touch.
                finger->endNextFrame = false;
                break;
            }
            s.fingers.push_back({Touch{record.pointerId, record.position, Vector2::Zero(), deltaTime, TouchPhase::Began, 1.0f}, false});
            break;
        case InputRecord::Kind::PointerMove:
            if (record.pointerId == 0) s.mouse = record.position;
            if (Finger* finger = FindFinger(record.pointerId)) {
                // Deltas add up over the frame's records: moves from 10 to 14 to 11 give 4 - 3 =
                // 1.
                finger->touch.deltaPosition += record.position - finger->touch.position;
                finger->touch.position = record.position;
                // Began outlasts moves in the same frame, or readers would miss the start of the
                // touch.
                if (finger->touch.phase != TouchPhase::Began) finger->touch.phase = TouchPhase::Moved;
            }
            break;
        case InputRecord::Kind::PointerUp:
            if (record.pointerId == 0) s.mouse = record.position;
            if (Finger* finger = FindFinger(record.pointerId)) {
                finger->touch.deltaPosition += record.position - finger->touch.position;
                finger->touch.position = record.position;
                if (finger->touch.phase == TouchPhase::Began) {
                    finger->endNextFrame = true;
                } else {
                    finger->touch.phase = TouchPhase::Ended;
                }
            }
            break;
        case InputRecord::Kind::ControllerAxis:
            s.controller = true;
            // A NaN from a broken driver counts as the stick at rest.
            s.axes[name] = std::isfinite(record.value) ? MathHelpers::Clamp(record.value, -1.0f, 1.0f) : 0.0f;
            break;
        case InputRecord::Kind::ControllerButtonDown:
            s.controller = true;
            s.buttons.insert(name);
            break;
        case InputRecord::Kind::ControllerButtonUp:
            s.controller = true;
            s.buttons.erase(name);
            break;
    }
}

float KeyAxis(std::string_view negative, std::string_view positive) {
    return (Input::GetKey(positive) ? 1.0f : 0.0f) - (Input::GetKey(negative) ? 1.0f : 0.0f);
}

void SimulateTilt(float deltaTime) {
    Devices& s = State();
    if (s.accelerometer) return;
    const float keys = MathHelpers::Clamp(KeyAxis("left", "right") + KeyAxis("a", "d"), -1.0f, 1.0f);
    const float stick = Input::GetControllerAxis("leftx");
    const float lean = stick != 0.0f ? stick : keys;
    const float target = lean * Input::SimulatedTiltMax;
    // A zero, negative or non-finite frame time leaves the tilt where it is.
    const float step = std::isfinite(deltaTime) && deltaTime > 0.0f ? deltaTime * Input::SimulatedTiltRate : 0.0f;
    s.acceleration.x = MathHelpers::MoveTowards(s.acceleration.x, target, step);
}

}  // namespace

void Input::Push(InputRecord record) { State().queued.push_back(std::move(record)); }

void Input::BeginFrame(float deltaTime) {
    Devices& s = State();
    StartFrame(deltaTime);
    for (const InputRecord& record : s.queued) Apply(record, deltaTime);
    // Emptied before frameBegun is raised, so a record pushed by a subscriber waits for the next
    // frame.
    s.queued.clear();
    s.touches.clear();
    for (const Finger& finger : s.fingers) s.touches.push_back(finger.touch);
    // Comes after the records, so that keys and stick of this frame already steer the tilt.
    SimulateTilt(deltaTime);
    frameBegun().Invoke();
}

Event<>& Input::frameBegun() {
    static Event<> event;
    return event;
}

// Subscribers of frameBegun stay, as the event lives outside Devices.
void Input::Reset() { State() = Devices{}; }

bool Input::GetKey(std::string_view name) { return State().held.contains(Lower(name)); }
bool Input::GetKeyDown(std::string_view name) { return State().pressed.contains(Lower(name)); }
bool Input::GetKeyUp(std::string_view name) { return State().released.contains(Lower(name)); }
bool Input::anyKey() { return !State().held.empty() || GetMouseButton(0); }

float Input::GetAxis(std::string_view name) {
    const std::string axis = Lower(name);
    if (axis == "horizontal") {
        const float keys = KeyAxis("a", "d") + KeyAxis("left", "right");
        const float stick = GetControllerAxis("leftx");
        // Keys alone can add up to 2 when both pairs are held, hence the clamp.
        return MathHelpers::Clamp(stick != 0.0f ? stick : keys, -1.0f, 1.0f);
    }
    if (axis == "vertical") {
        const float keys = KeyAxis("s", "w") + KeyAxis("down", "up");
        // The stick reports down as positive.
        const float stick = -GetControllerAxis("lefty");
        return MathHelpers::Clamp(stick != 0.0f ? stick : keys, -1.0f, 1.0f);
    }
    return 0.0f;
}

float Input::GetControllerAxis(std::string_view name) {
    const auto& axes = State().axes;
    const auto it = axes.find(Lower(name));
    return it == axes.end() ? 0.0f : it->second;
}

bool Input::GetControllerButton(std::string_view name) { return State().buttons.contains(Lower(name)); }
bool Input::controllerPresent() { return State().controller; }

int Input::touchCount() { return static_cast<int>(State().touches.size()); }
// An index outside the list throws std::out_of_range; a negative one becomes a huge unsigned value
// and throws too.
const Touch& Input::GetTouch(int index) { return State().touches.at(static_cast<std::size_t>(index)); }
const std::vector<Touch>& Input::touches() { return State().touches; }

bool Input::GetMouseButton(int button) {
    if (button != 0) return false;
    // Looks at every touch, because an ended finger 0 and a new one can share a frame.
    for (const Touch& touch : State().touches) {
        if (touch.fingerId == 0 && touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled) return true;
    }
    return false;
}

Vector3 Input::mousePosition() { return {State().mouse.x, State().mouse.y, 0.0f}; }

Vector3 Input::acceleration() { return State().acceleration; }

void Input::SetAcceleration(Vector3 acceleration) {
    Devices& s = State();
    // Stays set until Reset, and SimulateTilt then leaves the reported value alone.
    s.accelerometer = true;
    s.acceleration = acceleration;
}

bool Input::accelerometerPresent() { return State().accelerometer; }

DeviceOrientation Input::deviceOrientation() { return State().orientation; }
void Input::SetDeviceOrientation(DeviceOrientation orientation) { State().orientation = orientation; }

}  // namespace torvane::platform::engine
