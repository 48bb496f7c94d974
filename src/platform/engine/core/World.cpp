/*
 * Tears the world down in order: objects go first, while the old engine state is still in place,
 * and scenes are set up last, in the new state.
 */
#include "platform/engine/core/World.h"

#include <stdexcept>

#include "platform/engine/core/Lifecycle.h"
#include "platform/engine/core/RoutineScheduler.h"

namespace torvane::platform::engine {

void World::Reset() {
    auto& engine = detail::Engine();
    if (engine.loop.inFrame) {
        throw std::logic_error("World::Reset called from inside a frame");
    }
    detail::ObjectAccess::DestroyEverything();
    detail::RoutineScheduler::Clear();
    engine = detail::EngineState{};
    detail::InitialiseScenes(engine.scenes);
}

}  // namespace torvane::platform::engine
