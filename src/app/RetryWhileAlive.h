#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "foundation/tasks/Task.h"

namespace torvane::app {

// Runs the attempt until it gives a value, awaiting betweenAttempts after each one that gave
// none. The owner's flag is read after every await: once the owner is gone the loop ends with
// no value and calls neither function again, so both may use the owner freely.
template <typename T>
Task<std::optional<T>> RetryWhileAlive(std::shared_ptr<const bool> alive, std::function<Task<std::optional<T>>()> attempt,
                                       std::function<Task<void>()> betweenAttempts) {
    while (*alive) {
        auto result = co_await attempt();
        if (!*alive) break;
        if (result) co_return result;
        co_await betweenAttempts();
    }
    co_return std::nullopt;
}

}  // namespace torvane::app
