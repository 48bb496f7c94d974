#pragma once

#include <coroutine>
#include <functional>
#include <memory>

namespace torvane::platform::engine {

namespace detail {
struct RoutineTask;
class RoutineScheduler;
void ReportRoutineException(RoutineTask* task);
}  // namespace detail

// The return type of a routine: a C++ coroutine resumed by the engine between frames, started
// with ScriptBehaviour::StartRoutine. The body runs at once up to its first wait:
//
//     Routine Countdown(float seconds) {
//         co_await WaitForSeconds(seconds);
//         co_await NextFrame();
//         co_await Blink();  // a nested routine: runs inside this one, which goes on when it ends
//     }
//
// A routine that is never started is destroyed without running. A running one ends with its
// body, with StopRoutine, or when its owner is destroyed or its object deactivated; its
// frame is then destroyed. An exception escaping the body is logged and ends the routine.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle finished) const noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        detail::RoutineTask* task = nullptr;
        std::coroutine_handle<> continuation;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() const { detail::ReportRoutineException(task); }
    };

    struct NestedAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) const noexcept {
            child.promise().task = parent.promise().task;
            child.promise().continuation = parent;
            return child;
        }
        void await_resume() const noexcept {}
    };

    Routine(Routine&& other) noexcept : _handle(other._handle) { other._handle = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    NestedAwaiter operator co_await() && noexcept { return {_handle}; }

private:
    friend class detail::RoutineScheduler;

    explicit Routine(Handle handle) : _handle(handle) {}
    Handle Release() noexcept {
        Handle handle = _handle;
        _handle = {};
        return handle;
    }

    Handle _handle;
};

// The handle of a started routine: says whether it still runs, stops it through its owner's
// StopRoutine, and can be awaited by another routine, which goes on as soon as the awaited
// one reaches its end (or, when it is stopped, on the next frame).
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<detail::RoutineTask> task) : _task(std::move(task)) {}

    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }

    bool await_ready() const noexcept { return !IsRunning(); }
    void await_suspend(Routine::Handle waiting) const;
    void await_resume() const noexcept {}

private:
    friend class ScriptBehaviour;
    std::weak_ptr<detail::RoutineTask> _task;
};

// The waits a routine can await. Waits on frames, time or a condition are checked after the
// frame's Update calls (MainLoop) and always last at least until the next frame.

// Resumes on the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle waiting) const;
    void await_resume() const noexcept {}
};

// Resumes `frames` frames later; zero or fewer does not wait.
struct WaitFrames {
    explicit WaitFrames(int frames) : frames(frames) {}
    bool await_ready() const noexcept { return frames <= 0; }
    void await_suspend(Routine::Handle waiting) const;
    void await_resume() const noexcept {}
    int frames;
};

// Game time: scaled by Time::timeScale, so a time scale of 0 holds it.
struct WaitForSeconds {
    explicit WaitForSeconds(float seconds) : seconds(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle waiting) const;
    void await_resume() const noexcept {}
    float seconds;
};

// Real time, whatever the time scale.
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float seconds) : seconds(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle waiting) const;
    void await_resume() const noexcept {}
    float seconds;
};

// Tests the condition once per frame, from the next frame on.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> condition) : condition(std::move(condition)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle waiting) const;
    void await_resume() const noexcept {}
    std::function<bool()> condition;
};

// Resumes at the end of the current frame, after LateUpdate and the render hook.
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle waiting) const;
    void await_resume() const noexcept {}
};

// Resumes after the next fixed step's FixedUpdate calls.
struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle waiting) const;
    void await_resume() const noexcept {}
};

}  // namespace torvane::platform::engine
