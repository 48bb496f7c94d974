/*
 * Collects actions in a locked queue and runs them when Update is called each frame. A delayed
 * action travels through the same queue and joins the delayed list only when its wrapper runs, so
 * that list and the game time are touched by the updating thread alone and need no lock.
 */
#include "foundation/tasks/MainThreadDispatcher.h"

#include <exception>
#include <string>
#include <utility>

#include "foundation/tasks/MainThreadDispatcherBehaviour.h"
#include "platform/engine/Debug.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Ref.h"

namespace torvane {

namespace {

// Made before main: no thread ever finds the dispatcher missing.
[[maybe_unused]] const bool CreatedAtStartUp = (MainThreadDispatcher::Instance(), true);

platform::engine::Ref<MainThreadDispatcherBehaviour>& Attached() {
    static platform::engine::Ref<MainThreadDispatcherBehaviour> attached;
    return attached;
}

}  // namespace

// std::mutex has a constexpr constructor, so the lock is ready before dynamic initialisation and
// any early Dispatch.
std::mutex MainThreadDispatcher::Lock;

MainThreadDispatcher& MainThreadDispatcher::Instance() {
    // Magic statics make the first call safe from any thread; never destroyed, so
    // threads that outlive main still find it.
    static auto* instance = new MainThreadDispatcher();
    return *instance;
}

void MainThreadDispatcher::Attach() {
    if (Attached()) return;
    auto* object = platform::engine::Entity::Create(std::string(ObjectName));
    Attached() = object->AddComponent<MainThreadDispatcherBehaviour>();
    platform::engine::Object::KeepAcrossSceneLoads(object);
}

void MainThreadDispatcher::DispatchAfter(double seconds, Action action) {
    // Checked here because the wrapper below is never null, so Enqueue would not catch an empty
    // action.
    if (!action) return;
    Dispatch([seconds, action = std::move(action)]() mutable {
        auto& self = Instance();
        // Counts from the frame that runs the wrapper: picked up at game time 10 with a delay of
        // 2, the action is due at 12.
        self._delayed.push_back({self._gameTime + seconds, std::move(action)});
    });
}

void MainThreadDispatcher::Enqueue(Action action) {
    if (!action) return;
    std::lock_guard guard(Lock);
    _actions.push_back(std::move(action));
}

void MainThreadDispatcher::Update(double gameTime) {
    _gameTime = gameTime;
    {
        // The lock covers only the swap. Actions run after it is released, so they can dispatch
        // more work without deadlocking on this non-recursive mutex.
        std::lock_guard guard(Lock);
        _actionsCopy.clear();
        _actionsCopy.swap(_actions);
    }
    // Delays started by this frame's work are first checked next frame.
    const auto waiting = _delayed.size();
    for (const auto& action : _actionsCopy) Run(action);
    _actionsCopy.clear();

    // Closes the gaps in place and keeps the order. At game time 10, due times 5, 20 and 7 run the
    // first and third, move 20 to slot 0 and shrink the list to one.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _delayed.size(); ++i) {
        if (i < waiting && gameTime >= _delayed[i].dueTime) {
            auto action = std::move(_delayed[i].action);
            Run(action);
        } else {
            if (kept != i) _delayed[kept] = std::move(_delayed[i]);
            ++kept;
        }
    }
    _delayed.resize(kept);
}

void MainThreadDispatcher::Run(const Action& action) {
    try {
        action();
    } catch (const std::exception& e) {
        platform::engine::Debug::LogError(std::string("Exception occurred on dispatcher list: ") + e.what());
    } catch (...) {
        platform::engine::Debug::LogError("Exception occurred on dispatcher list: unknown exception");
    }
}

}  // namespace torvane
