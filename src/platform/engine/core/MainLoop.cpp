/*
 * Drives the engine frame by frame over the state shared through Engine(). RunFrame advances the
 * clocks, then hands control in a fixed order to component phases, event hooks and routine passes,
 * and lastly to destruction, scene changes and quitting. Scaled time gathers in fixedAccumulator,
 * which RunFixedSteps spends in whole steps and SecondsToNextFixedStep reads to tell a caller how
 * long it may sleep. Run feeds RunFrame with measured time until the application stops playing.
 */
#include "platform/engine/core/MainLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <thread>

#include "platform/engine/core/Application.h"
#include "platform/engine/core/Lifecycle.h"
#include "platform/engine/core/RoutineScheduler.h"

namespace torvane::platform::engine {

namespace {

// Sums of frame steps drift in the last bits; a step that is due within this is taken.
constexpr double kStepTolerance = 1e-9;

using detail::ObjectAccess;
using detail::RoutineScheduler;

// The cap applies before the scale, and to scaled time alone. A real step of 0.5 with a maximum of
// 0.25 and a scale of 0.5 adds 0.5 to unscaledTime but 0.125 to time.
void AdvanceClocks(detail::TimeState& time, double realDelta) {
    time.frameCount += 1;
    time.unscaledDeltaTime = realDelta;
    time.unscaledTime += realDelta;
    time.realtimeSinceStartup += realDelta;
    time.deltaTime = std::min(realDelta, time.maximumDeltaTime) * time.timeScale;
    time.time += time.deltaTime;
}

void RunFixedSteps(detail::EngineState& engine) {
    auto& time = engine.time;
    time.fixedAccumulator += time.deltaTime;
    const int maximumSteps = std::max(1, static_cast<int>(std::ceil(time.maximumDeltaTime / time.fixedDeltaTime)));
    int steps = 0;
    while (time.fixedAccumulator + kStepTolerance >= time.fixedDeltaTime) {
        if (steps == maximumSteps) {
            // Too far behind: give up the whole steps rather than spiral.
            double behind = std::floor((time.fixedAccumulator + kStepTolerance) / time.fixedDeltaTime);
            // With a maximum of 0.25 and a fixed step of 0.1 the limit is ceil(2.5) = 3 steps. An
            // accumulator of 1.05 is 0.75 after those three; seven whole steps are dropped and
            // 0.05 is carried on. The clamp covers a step counted through the tolerance, which
            // would leave a tiny negative remainder.
            time.fixedAccumulator = std::max(0.0, time.fixedAccumulator - behind * time.fixedDeltaTime);
            break;
        }
        time.fixedAccumulator -= time.fixedDeltaTime;
        time.fixedTime += time.fixedDeltaTime;
        time.fixedStepCount += 1;
        ++steps;
        time.inFixedStep = true;
        ObjectAccess::RunPendingStarts();
        ObjectAccess::RunPhase(detail::Phase::FixedUpdate);
        detail::Guarded([&] { engine.loop.physicsStep.Invoke(); });
        RoutineScheduler::RunPass(RoutineScheduler::Pass::FixedStep);
        time.inFixedStep = false;
    }
}

// Clears inFrame even when a frame is left by an exception. RunFrame creates it after its re-entry
// check, so a refused nested call does not clear the outer frame's flag.
struct FrameScope {
    explicit FrameScope(detail::LoopState& loop) : loop(loop) { loop.inFrame = true; }
    ~FrameScope() { loop.inFrame = false; }
    detail::LoopState& loop;
};

}  // namespace

namespace detail {

void FinishQuit() {
    auto& engine = Engine();
    engine.app.quitRequested = false;
    // Components hear of the quit while they still exist. Routines are cleared after the destroy
    // calls, so those started by such calls go too.
    ObjectAccess::DeliverQuit();
    ObjectAccess::DestroyEverything();
    RoutineScheduler::Clear();
    engine.app.isPlaying = false;
}

}  // namespace detail

void MainLoop::RunFrame(double realDeltaSeconds) {
    auto& engine = detail::Engine();
    if (engine.loop.inFrame) {
        throw std::logic_error("MainLoop::RunFrame called from inside a frame");
    }
    if (!engine.app.isPlaying) {
        return;
    }
    // A NaN would stay in the accumulated clocks for good, so a bad step counts as zero and the
    // frame still runs.
    if (!std::isfinite(realDeltaSeconds) || realDeltaSeconds < 0.0) {
        realDeltaSeconds = 0.0;
    }
    FrameScope frame(engine.loop);

    AdvanceClocks(engine.time, realDeltaSeconds);
    ObjectAccess::RunPendingStarts();
    detail::Guarded([&] { engine.loop.earlyUpdate.Invoke(); });

    RunFixedSteps(engine);

    ObjectAccess::RunPendingStarts();
    ObjectAccess::RunPhase(detail::Phase::Update);
    RoutineScheduler::RunPass(RoutineScheduler::Pass::Frame);

    ObjectAccess::RunPhase(detail::Phase::LateUpdate);
    detail::Guarded([&] { engine.loop.render.Invoke(); });
    RoutineScheduler::RunPass(RoutineScheduler::Pass::EndOfFrame);

    ObjectAccess::ProcessDestroyQueue();
    detail::CompleteSceneOperations();
    // The second pass takes the destroys queued while scene operations completed, so they do not
    // wait for another frame.
    ObjectAccess::ProcessDestroyQueue();
    if (engine.app.quitRequested) {
        detail::FinishQuit();
    }
    ObjectAccess::Sweep();
}

void MainLoop::Run() {
    using Clock = std::chrono::steady_clock;
    auto previous = Clock::now();
    while (Application::isPlaying()) {
        auto frameStart = Clock::now();
        RunFrame(std::chrono::duration<double>(frameStart - previous).count());
        previous = frameStart;
        int rate = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : 60;
        // The deadline counts from the frame's start: at a rate of 50 a frame that worked 5 ms
        // sleeps about 15 ms, and one that overran does not sleep.
        std::this_thread::sleep_until(frameStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate)));
    }
}

double MainLoop::SecondsToNextFixedStep() {
    const auto& time = detail::Engine().time;
    // Uses the same tolerance as RunFixedSteps, so both agree on when a step is due. With a step
    // of 0.02, 0.015 gathered and a scale of 0.5, the wait is about 0.01 real seconds.
    const double missing = time.fixedDeltaTime - time.fixedAccumulator - kStepTolerance;
    if (missing <= 0.0) return 0.0;
    if (!(time.timeScale > 0.0)) return std::numeric_limits<double>::infinity();
    return missing / time.timeScale;
}

void MainLoop::SetStepPrefetch(bool enabled) { detail::Engine().loop.stepPrefetch = enabled; }

bool MainLoop::StepPrefetch() { return detail::Engine().loop.stepPrefetch; }

Event<>& MainLoop::earlyUpdate() { return detail::Engine().loop.earlyUpdate; }
Event<>& MainLoop::physicsStep() { return detail::Engine().loop.physicsStep; }
Event<>& MainLoop::render() { return detail::Engine().loop.render; }

}  // namespace torvane::platform::engine
