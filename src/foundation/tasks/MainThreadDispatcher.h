#pragma once

#include <functional>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

namespace torvane {

// Marks a type that hands work from other threads to the thread that owns it.
class IThreadDispatcher {
public:
    virtual ~IThreadDispatcher() = default;
};

// Lets any thread hand work to the main thread, which runs it during its next frame.
// The one instance is made when the program starts, so threads may dispatch before the
// main loop (or anything else) has touched it.
class MainThreadDispatcher : public IThreadDispatcher {
public:
    using Action = std::function<void()>;

    static constexpr std::string_view ObjectName = "Oxbel.Modules.MainThreadDispatcher";

    static MainThreadDispatcher& Instance();

    // Main thread. Makes the scene object named ObjectName that drains the dispatcher (and
    // ticks the main loop's task delays) every frame and survives scene loads; nothing when
    // it already exists. Start-up calls it once the engine's world is up.
    static void Attach();

    // Any thread. A null action is ignored.
    static void Dispatch(Action action) { Instance().Enqueue(std::move(action)); }
    // Any thread. Runs the action once, `seconds` of game time after the frame that
    // picks this call up. A null action is ignored.
    static void DispatchAfter(double seconds, Action action);

    // Appends the action under the lock; a null action is ignored.
    virtual void Enqueue(Action action);

    // Called once per frame with the game time (scaled seconds) by the attached object. It
    // runs the work queued before this frame in order (work queued meanwhile waits for
    // the next frame), then the delayed actions whose time has come. An action that
    // throws is logged and the next one runs.
    void Update(double gameTime);

    MainThreadDispatcher(const MainThreadDispatcher&) = delete;
    MainThreadDispatcher& operator=(const MainThreadDispatcher&) = delete;

protected:
    MainThreadDispatcher() = default;

private:
    struct DelayedAction {
        double dueTime;
        Action action;
    };

    static void Run(const Action& action);

    // Guards _actions only.
    static std::mutex Lock;
    std::vector<Action> _actions;
    // Main thread only: reused every frame so that draining allocates nothing.
    std::vector<Action> _actionsCopy;
    std::vector<DelayedAction> _delayed;
    double _gameTime = 0.0;
};

}  // namespace torvane
