#pragma once

namespace torvane::platform::engine {

// The engine's clocks, advanced by MainLoop. All values are in seconds.
//
// - time / deltaTime: game time at the start of the frame and the frame's step, scaled by
//   timeScale; a real step longer than maximumDeltaTime counts as maximumDeltaTime. Inside a
//   fixed step they read fixedTime and fixedDeltaTime, as physics code expects.
// - unscaledTime / unscaledDeltaTime: the same without the time scale or the clamp.
// - fixedTime: the time of the current fixed step; it stands still between steps and moves in
//   whole steps of fixedDeltaTime (0.02 s).
// - realtimeSinceStartup: real time since the world began, whatever the time scale.
class Time {
public:
    static float time();
    static double timeAsDouble();
    static float deltaTime();
    static float unscaledTime();
    static float unscaledDeltaTime();
    static float fixedTime();
    static float fixedDeltaTime();
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();
    // 1 during the first frame.
    static int frameCount();
    static bool inFixedTimeStep();

    static float timeScale();
    // 0 stops game time and fixed steps; values outside 0..100 are refused with an error.
    static void SetTimeScale(float scale);
    // Positive values only.
    static void SetFixedDeltaTime(float seconds);
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
};

}  // namespace torvane::platform::engine
