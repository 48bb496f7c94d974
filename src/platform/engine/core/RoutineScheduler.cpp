/*
 * Runs started routines from their first wait to the destruction of their frames. Start takes over
 * the frame and resumes it; RunPass then resumes each parked task whose wait is over, and Finalise
 * cleans up. The task list is walked by index with a shared_ptr copy, because resumed code may
 * start or stop routines and so grow the list. Finalised tasks stay listed until the end of a
 * pass.
 */
#include "platform/engine/core/RoutineScheduler.h"

#include <utility>

#include "platform/engine/core/Lifecycle.h"
#include "platform/engine/core/ScriptBehaviour.h"

namespace torvane::platform::engine::detail {

namespace {

// Times are sums of frame deltas; a wait of 1 s over ten frames of 0.1 s must end on the tenth.
constexpr double kTimeTolerance = 1e-6;

}  // namespace

std::shared_ptr<RoutineTask> RoutineScheduler::Start(ScriptBehaviour& owner, Routine routine) {
    Routine::Handle handle = routine.Release();
    if (!handle) {
        return nullptr;
    }
    auto task = std::make_shared<RoutineTask>();
    task->root = handle;
    task->current = handle;
    task->owner = &owner;
    // The promise needs its task before the first resume, since a wait or an exception in the body
    // goes through it.
    handle.promise().task = task.get();
    ++owner._runningRoutines;
    // Listed before it runs, so that a StopAll called from the body finds it. The body may also
    // end within this Resume; the task returned is then already finished.
    Engine().routines.tasks.push_back(task);
    Resume(*task);
    return task;
}

void RoutineScheduler::Stop(RoutineTask& task) {
    task.finished = true;
    // A routine that stops itself (or its owner) ends once it reaches its next wait.
    if (!task.running) {
        Finalise(task);
    }
}

void RoutineScheduler::StopAll(const ScriptBehaviour& owner) {
    if (owner._runningRoutines == 0) {
        return;
    }
    auto& tasks = Engine().routines.tasks;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        std::shared_ptr<RoutineTask> task = tasks[i];
        if (task->owner == &owner && !task->finalised) {
            Stop(*task);
        }
    }
}

void RoutineScheduler::RunPass(Pass pass) {
    auto& routines = Engine().routines;
    // Counted up first, so a wait parked during this pass is not met by it: a FixedUpdate wait
    // parked in pass 7 needs a pass above 7.
    ++routines.pass;
    for (std::size_t i = 0; i < routines.tasks.size(); ++i) {
        std::shared_ptr<RoutineTask> task = routines.tasks[i];
        if (!task->finished && !task->running && IsReady(*task, pass)) {
            Resume(*task);
        }
    }
    std::erase_if(routines.tasks, [](const auto& task) { return task->finalised; });
}

void RoutineScheduler::Clear() {
    auto tasks = std::move(Engine().routines.tasks);
    Engine().routines.tasks.clear();
    for (auto& task : tasks) {
        // Without an owner, Finalise leaves the owner's count alone.
        task->owner = nullptr;
        Finalise(*task);
    }
}

void RoutineScheduler::Resume(RoutineTask& task) {
    task.running = true;
    task.current.resume();
    task.running = false;
    if (task.finished) {
        Finalise(task);
        // Waiters go on only after the finished frame and its locals are destroyed. The caller's
        // shared_ptr keeps the task itself alive meanwhile. Stopping a parked routine skips this
        // step, so its waiters are picked up by the next Frame pass.
        ResumeWaitersOf(task);
    }
}

void RoutineScheduler::ResumeWaitersOf(const RoutineTask& finished) {
    auto& tasks = Engine().routines.tasks;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        std::shared_ptr<RoutineTask> waiter = tasks[i];
        if (!waiter->finished && !waiter->running && waiter->wait.kind == WaitKind::Routine &&
            waiter->wait.target.lock().get() == &finished) {
            Resume(*waiter);
        }
    }
}

bool RoutineScheduler::IsReady(RoutineTask& task, Pass pass) {
    const auto& engine = Engine();
    const auto& time = engine.time;
    const WaitState& wait = task.wait;
    bool laterFrame = pass == Pass::Frame && time.frameCount > wait.startFrame;
    switch (wait.kind) {
        // Parked in frame 10 with frames = 3, this is ready in frame 13.
        case WaitKind::Frames: return pass == Pass::Frame && time.frameCount >= wait.startFrame + wait.frames;
        case WaitKind::ScaledSeconds: return laterFrame && time.time + kTimeTolerance >= wait.startTime + wait.seconds;
        case WaitKind::RealtimeSeconds: return laterFrame && time.realtimeSinceStartup + kTimeTolerance >= wait.startTime + wait.seconds;
        case WaitKind::Until: {
            if (!laterFrame) {
                return false;
            }
            bool ready = false;
            // Stays true unless the condition returns, so one that throws stops its routine
            // instead of being tested again each frame. An empty condition counts as met.
            bool failed = true;
            Guarded([&] {
                ready = !wait.predicate || wait.predicate();
                failed = false;
            });
            if (failed) {
                Stop(task);
                return false;
            }
            return ready;
        }
        case WaitKind::EndOfFrame: return pass == Pass::EndOfFrame && wait.startPass < engine.routines.pass;
        case WaitKind::FixedUpdate: return pass == Pass::FixedStep && wait.startPass < engine.routines.pass;
        case WaitKind::Routine: {
            if (pass != Pass::Frame) {
                return false;
            }
            auto target = wait.target.lock();
            return !target || target->finished;
        }
    }
    return false;
}

void RoutineScheduler::Finalise(RoutineTask& task) {
    if (task.finalised) {
        return;
    }
    // Set before the frame is destroyed, so a destructor in it that stops the routine again finds
    // nothing left to do. Destroying the root also destroys nested frames, which belong to Routine
    // objects inside their parents' frames.
    task.finalised = true;
    task.finished = true;
    if (task.owner) {
        --task.owner->_runningRoutines;
    }
    Routine::Handle root = std::exchange(task.root, {});
    task.current = {};
    task.wait = {};
    if (root) {
        root.destroy();
    }
}

}  // namespace torvane::platform::engine::detail
