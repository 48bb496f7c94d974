#pragma once

#include <string_view>
#include <vector>

#include "platform/engine/core/Event.h"
#include "platform/engine/input/InputRecord.h"
#include "platform/engine/math/Vector3.h"

namespace torvane::platform::engine {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

// One finger on the screen in this frame.
struct Touch {
    int fingerId = 0;
    Vector2 position;
    // Moved since the last frame, in pixels.
    Vector2 deltaPosition;
    // Seconds since the finger last changed.
    float deltaTime = 0.0f;
    TouchPhase phase = TouchPhase::Began;
    float pressure = 1.0f;
};

// The platform's value: unknown 0, portrait 1, portrait upside down 2, landscape left 3,
// landscape right 4, face up 5, face down 6.
enum class DeviceOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    FaceUp = 5,
    FaceDown = 6
};

// The engine's input devices: keys by name, pointers as fingers, a game controller's axes and
// buttons, the accelerometer and the device orientation. The state is plain and changes once
// a frame: whoever owns the window queues its records with Push as they come, and BeginFrame
// (from MainLoop's earlyUpdate) turns them into this frame's state, so every reader of one
// frame sees the same keys and fingers. Main thread only.
//
// Without an accelerometer the tilt is simulated: the arrow keys (or A and D) lean the device
// toward their side, and a controller's left stick leans it as far as it is pushed; the lean
// follows at SimulatedTiltRate and reaches SimulatedTiltMax, the x acceleration of a phone
// held about 30 degrees off flat.
class Input {
public:
    static constexpr float SimulatedTiltMax = 0.5f;   // g
    static constexpr float SimulatedTiltRate = 2.0f;  // g per second

    // Queue one record for the next BeginFrame.
    static void Push(InputRecord record);
    // This frame's state from the queued records; deltaTime moves the simulated tilt. Raises
    // frameBegun at the end.
    static void BeginFrame(float deltaTime);
    // Raised once the frame's input is in place: what turns input into driving runs here, so a
    // press reaches the car in the physics steps of the same frame.
    static Event<>& frameBegun();
    // No keys, fingers, controller, accelerometer or queued records; orientation unknown.
    static void Reset();

    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);
    static bool anyKey();

    // "Horizontal": A/D, the arrows or the controller's left stick; "Vertical": W/S, the
    // arrows or the stick pushed up. -1..1; 0 for any other name.
    static float GetAxis(std::string_view name);
    static float GetControllerAxis(std::string_view name);
    static bool GetControllerButton(std::string_view name);
    static bool controllerPresent();

    // Every finger of this frame, the mouse as finger 0 included.
    static int touchCount();
    static const Touch& GetTouch(int index);
    static const std::vector<Touch>& touches();
    // Button 0 is the mouse's primary button (pointer 0 held).
    static bool GetMouseButton(int button);
    static Vector3 mousePosition();

    // In g; x positive when the device leans right.
    static Vector3 acceleration();
    // A real accelerometer reports through this; from then on the tilt is no longer simulated.
    static void SetAcceleration(Vector3 acceleration);
    static bool accelerometerPresent();

    static DeviceOrientation deviceOrientation();
    static void SetDeviceOrientation(DeviceOrientation orientation);
};

}  // namespace torvane::platform::engine
