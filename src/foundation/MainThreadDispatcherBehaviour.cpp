/*
 * Drives the main loop's deferred work: on each Update, dispatched actions run first, then delays
 * that have come due complete.
 */
#include "foundation/MainThreadDispatcherBehaviour.h"

#include "foundation/MainThreadDispatcher.h"
#include "foundation/TaskScheduler.h"
#include "platform/engine/core/Time.h"

namespace torvane {

void MainThreadDispatcherBehaviour::Update() {
    MainThreadDispatcher::Instance().Update(platform::engine::Time::timeAsDouble());
    TaskScheduler::Main().Tick();
}

}  // namespace torvane
