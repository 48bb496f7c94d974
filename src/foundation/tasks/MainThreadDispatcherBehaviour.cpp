/*
 * Feeds the engine's game time to the dispatcher before ticking the scheduler, so dispatched work
 * precedes task delays in each frame.
 */
#include "foundation/tasks/MainThreadDispatcherBehaviour.h"

#include "foundation/tasks/MainThreadDispatcher.h"
#include "foundation/tasks/TaskScheduler.h"
#include "platform/engine/core/Time.h"

namespace torvane {

void MainThreadDispatcherBehaviour::Update() {
    MainThreadDispatcher::Instance().Update(platform::engine::Time::timeAsDouble());
    TaskScheduler::Main().Tick();
}

}  // namespace torvane
