#pragma once

#include <memory>

#include "platform/engine/core/EngineState.h"

// Resumes the started routines in the passes of the frame. Internal to the engine core.
namespace torvane::platform::engine::detail {

// Parks the task on a wait; `current` is the innermost coroutine to resume when it is over.
void Suspend(RoutineTask* task, std::coroutine_handle<> current, WaitState wait);

class RoutineScheduler {
public:
    enum class Pass { FixedStep, Frame, EndOfFrame };

    // Takes the routine's frame, runs it to its first wait and keeps it until it ends.
    static std::shared_ptr<RoutineTask> Start(ScriptBehaviour& owner, Routine routine);
    static void Stop(RoutineTask& task);
    static void StopAll(const ScriptBehaviour& owner);
    static void RunPass(Pass pass);
    // Destroys every routine frame without running anything (engine reset).
    static void Clear();

private:
    static void Resume(RoutineTask& task);
    // A routine awaiting another goes on as soon as that one ends.
    static void ResumeWaitersOf(const RoutineTask& finished);
    static bool IsReady(RoutineTask& task, Pass pass);
    static void Finalise(RoutineTask& task);
};

}  // namespace torvane::platform::engine::detail
