#pragma once

#include <functional>
#include <vector>

#include "platform/engine/core/Routine.h"

namespace torvane::platform::engine {

// The progress of a background engine operation (scene loads and unloads). A routine can
// await it: `co_await *operation;`.
class AsyncOperation {
public:
    AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    bool isDone() const { return _done; }
    // 0 until done, then 1.
    float progress() const { return _done ? 1.0f : 0.0f; }
    // Done without doing its work (an unknown scene, a scene that may not be unloaded).
    bool failed() const { return _failed; }

    // Runs the handler when the operation is done; at once when it is done already.
    void OnCompleted(std::function<void()> handler);

    struct Awaiter {
        const AsyncOperation* operation;
        bool await_ready() const noexcept { return operation->_done; }
        void await_suspend(Routine::Handle waiting) const;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const noexcept { return {this}; }

    // Marks the operation done and runs its handlers (the engine's side).
    void Complete(bool succeeded);

private:
    bool _done = false;
    bool _failed = false;
    std::vector<std::function<void()>> _handlers;
};

}  // namespace torvane::platform::engine
