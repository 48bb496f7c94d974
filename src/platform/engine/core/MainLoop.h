#pragma once

#include "platform/engine/core/Event.h"

namespace torvane::platform::engine {

// The frame loop. One frame, in this order:
//
//  1. clocks advance (Time); pending Start calls run;
//  2. earlyUpdate hook (platform input and window events);
//  3. fixed steps: as many whole steps of fixedDeltaTime as the scaled time gained allows
//     (the remainder is carried to the next frame; beyond maximumDeltaTime worth of steps the
//     rest is dropped). Each step: pending Starts, FixedUpdate, physicsStep hook, then the
//     routines waiting for the fixed update;
//  4. pending Starts, Update, then the routines waiting on frames, time or conditions;
//  5. LateUpdate, render hook, then the routines waiting for the end of the frame;
//  6. deferred destroys, due scene loads and unloads (with their sceneLoaded events), a quit
//     asked for during the frame, and the reclaiming of destroyed objects.
//
// Tests drive it with RunFrame and a real step of their choosing, so that every clock is
// deterministic; the programs use Run, which measures the real clock.
class MainLoop {
public:
    static void RunFrame(double realDeltaSeconds);
    // Runs frames paced to Application::targetFrameRate (60 when unset) until the application
    // has quit.
    static void Run();
    // Real seconds until the next fixed step is due at the current time scale: a loop that
    // sleeps this long runs one step per frame. 0 when one is due now; infinite while time
    // stands still.
    static double SecondsToNextFixedStep();
    // Whether the fixed step asks for the state it reads ahead of reading it (see
    // PrefetchStepState). Worth it in a process that sleeps between its steps and wakes to
    // caches that other work has emptied, as the dedicated server does; a loop stepping back to
    // back has them warm, and the hints would only cost time. Off when started.
    static void SetStepPrefetch(bool enabled);
    static bool StepPrefetch();

    static Event<>& earlyUpdate();
    static Event<>& physicsStep();
    static Event<>& render();
};

}  // namespace torvane::platform::engine
