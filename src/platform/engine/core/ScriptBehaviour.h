#pragma once

#include "platform/engine/core/Behaviour.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Routine.h"
#include "platform/engine/core/Transform.h"

namespace torvane::platform::engine {

// The base of the game's scripted components: a behaviour that runs routines.
//
// Routines belong to the behaviour that started them. Disabling the behaviour leaves them
// running; deactivating its object or destroying it stops them all, as in the engine.
class ScriptBehaviour : public Behaviour {
public:
    // Runs the routine at once up to its first wait and hands back its handle. On an object
    // that is not active in the hierarchy the routine is refused (logged) and an empty handle
    // comes back.
    RoutineHandle StartRoutine(Routine routine);
    // Stops a routine this behaviour started; others and ended ones are ignored.
    void StopRoutine(const RoutineHandle& routine);
    void StopAllRoutines();

protected:
    ScriptBehaviour() = default;
    // A copy starts without routines.
    ScriptBehaviour(const ScriptBehaviour& other) : Behaviour(other) {}

private:
    void OnDeactivated() final;

    friend class detail::RoutineScheduler;
    int _runningRoutines = 0;
};

}  // namespace torvane::platform::engine
