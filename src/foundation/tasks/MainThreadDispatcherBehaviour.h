#pragma once

#include "platform/engine/core/ScriptBehaviour.h"

namespace torvane {

// The engine side of the main thread's queues: each frame it runs the work dispatched to the
// main thread, then completes the task delays that are due. MainThreadDispatcher::Attach
// makes the one object that holds it.
class MainThreadDispatcherBehaviour : public platform::engine::ScriptBehaviour {
protected:
    void Update() override;
};

}  // namespace torvane
