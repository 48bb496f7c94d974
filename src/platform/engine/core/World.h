#pragma once

namespace torvane::platform::engine {

// The engine's world as a whole. Tests start from a fresh one so that nothing leaks between
// them.
class World {
public:
    // Destroys every object (their disable and destroy calls run, their routines stop), then
    // forgets the scenes, scene builders, pending loads, event and hook subscriptions, and sets
    // the clocks and the application back to their start: one empty active scene "Untitled",
    // frame 0, time scale 1, playing, focused. Registered component types are kept.
    static void Reset();
};

}  // namespace torvane::platform::engine
