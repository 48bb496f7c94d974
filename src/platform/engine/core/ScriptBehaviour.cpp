/*
 * Ties routines to the behaviour that starts them and leaves running and stopping them to
 * RoutineScheduler.
 */
#include "platform/engine/core/ScriptBehaviour.h"

#include "platform/engine/Debug.h"
#include "platform/engine/core/RoutineScheduler.h"

namespace torvane::platform::engine {

RoutineHandle ScriptBehaviour::StartRoutine(Routine routine) {
    if (!IsAlive() || !entity()->activeInHierarchy()) {
        Debug::LogError("A routine couldn't be started because the entity '" + name() + "' is inactive!");
        return {};
    }
    return RoutineHandle(detail::RoutineScheduler::Start(*this, std::move(routine)));
}

void ScriptBehaviour::StopRoutine(const RoutineHandle& routine) {
    // An empty handle, or one whose task is gone, locks to null; the owner check keeps one
    // behaviour from stopping another's routine.
    auto task = routine._task.lock();
    if (task && task->owner == this) {
        detail::RoutineScheduler::Stop(*task);
    }
}

void ScriptBehaviour::StopAllRoutines() { detail::RoutineScheduler::StopAll(*this); }

void ScriptBehaviour::OnDeactivated() {
    if (_runningRoutines > 0) {
        detail::RoutineScheduler::StopAll(*this);
    }
}

}  // namespace torvane::platform::engine
