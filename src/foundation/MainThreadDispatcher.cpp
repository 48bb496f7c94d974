#include "foundation/MainThreadDispatcher.h"

#include <exception>
#include <string>
#include <utility>

#include "platform/engine/Debug.h"

namespace torvane {

namespace {

// Made before main: no thread ever finds the dispatcher missing.
[[maybe_unused]] const bool CreatedAtStartUp = (MainThreadDispatcher::Instance(), true);

}  // namespace

MainThreadDispatcher& MainThreadDispatcher::Instance() {
    // Magic statics make the first call safe from any thread; never destroyed, so
    // threads that outlive main still find it.
    static auto* instance = new MainThreadDispatcher();
    return *instance;
}

void MainThreadDispatcher::DispatchAfter(double seconds, Action action) {
    if (!action) return;
    Dispatch([seconds, action = std::move(action)]() mutable {
        auto& self = Instance();
        self.delayed_.push_back({self.gameTime_ + seconds, std::move(action)});
    });
}

void MainThreadDispatcher::Enqueue(Action action) {
    if (!action) return;
    std::lock_guard guard(lock_);
    actions_.push_back(std::move(action));
}

void MainThreadDispatcher::Update(double gameTime) {
    gameTime_ = gameTime;
    {
        std::lock_guard guard(lock_);
        actionsCopy_.clear();
        actionsCopy_.swap(actions_);
    }
    // Delays started by this frame's work are first checked next frame.
    const auto waiting = delayed_.size();
    for (const auto& action : actionsCopy_) Run(action);
    actionsCopy_.clear();

    std::size_t kept = 0;
    for (std::size_t i = 0; i < delayed_.size(); ++i) {
        if (i < waiting && gameTime >= delayed_[i].dueTime) {
            auto action = std::move(delayed_[i].action);
            Run(action);
        } else {
            if (kept != i) delayed_[kept] = std::move(delayed_[i]);
            ++kept;
        }
    }
    delayed_.resize(kept);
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
