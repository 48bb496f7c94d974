/*
 * Parks routines on their waits and ends their coroutine frames. Each wait's await_suspend fills a
 * WaitState and passes it to Suspend, which stamps it with the current frame, time and pass and
 * stores it in the task, where the scheduler tests it later. A nested routine shares its parent's
 * task, so the task needs only the innermost coroutine to resume. When a coroutine ends,
 * FinalAwaiter hands control to the waiting parent or marks the whole task finished.
 */
#include "platform/engine/core/Routine.h"

#include <exception>
#include <string>

#include "platform/engine/Debug.h"
#include "platform/engine/core/RoutineScheduler.h"

namespace torvane::platform::engine {

namespace detail {

void Suspend(RoutineTask* task, std::coroutine_handle<> current, WaitState wait) {
    const auto& engine = Engine();
    wait.startFrame = engine.time.frameCount;
    wait.startTime = engine.time.inFixedStep ? engine.time.fixedTime : engine.time.time;
    if (wait.kind == WaitKind::RealtimeSeconds) {
        wait.startTime = engine.time.realtimeSinceStartup;
    }
    wait.startPass = engine.routines.pass;
    task->current = current;
    task->wait = std::move(wait);
}

// Must run while an exception is being handled, as in unhandled_exception: the bare throw rethrows
// it to reach its message. Setting faulted makes FinalAwaiter end the whole task, so a throw in a
// nested routine never resumes its parent.
void ReportRoutineException(RoutineTask* task) {
    task->faulted = true;
    try {
        throw;
    } catch (const std::exception& error) {
        Debug::LogError(error.what());
    } catch (...) {
        Debug::LogError("Unknown exception in a routine");
    }
}

}  // namespace detail

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle finished) const noexcept {
    auto& promise = finished.promise();
    // A nested routine goes straight on into its parent. Otherwise the no-op handle returns
    // control to the scheduler's Resume, which destroys the frame; it cannot be destroyed here,
    // while it is still in use.
    if (promise.continuation && !promise.task->faulted) {
        promise.task->current = promise.continuation;
        return promise.continuation;
    }
    promise.task->finished = true;
    return std::noop_coroutine();
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (_handle) {
            _handle.destroy();
        }
        // Release empties the source, so one Routine at most owns a frame and it is destroyed
        // once.
        _handle = other.Release();
    }
    return *this;
}

Routine::~Routine() {
    if (_handle) {
        _handle.destroy();
    }
}

bool RoutineHandle::IsRunning() const {
    auto task = _task.lock();
    return task && !task->finished;
}

void RoutineHandle::await_suspend(Routine::Handle waiting) const {
    detail::WaitState wait;
    wait.kind = detail::WaitKind::Routine;
    // The target is held weakly, so waiting on a routine does not keep its task alive.
    wait.target = _task;
    detail::Suspend(waiting.promise().task, waiting, std::move(wait));
}

namespace {

void SuspendOn(Routine::Handle waiting, detail::WaitKind kind, std::int64_t frames = 1, double seconds = 0.0) {
    detail::WaitState wait;
    wait.kind = kind;
    wait.frames = frames;
    wait.seconds = seconds;
    detail::Suspend(waiting.promise().task, waiting, std::move(wait));
}

}  // namespace

void NextFrame::await_suspend(Routine::Handle waiting) const { SuspendOn(waiting, detail::WaitKind::Frames); }

void WaitFrames::await_suspend(Routine::Handle waiting) const { SuspendOn(waiting, detail::WaitKind::Frames, frames); }

void WaitForSeconds::await_suspend(Routine::Handle waiting) const { SuspendOn(waiting, detail::WaitKind::ScaledSeconds, 1, seconds); }

void WaitForSecondsRealtime::await_suspend(Routine::Handle waiting) const {
    SuspendOn(waiting, detail::WaitKind::RealtimeSeconds, 1, seconds);
}

void WaitUntil::await_suspend(Routine::Handle waiting) const {
    detail::WaitState wait;
    wait.kind = detail::WaitKind::Until;
    wait.predicate = condition;
    detail::Suspend(waiting.promise().task, waiting, std::move(wait));
}

void WaitForEndOfFrame::await_suspend(Routine::Handle waiting) const { SuspendOn(waiting, detail::WaitKind::EndOfFrame); }

void WaitForFixedUpdate::await_suspend(Routine::Handle waiting) const { SuspendOn(waiting, detail::WaitKind::FixedUpdate); }

}  // namespace torvane::platform::engine
