#include "config/loading/Injector.h"

namespace torvane {

Task<std::int32_t> Injector::WaitForCompletion() {
    for (const auto& task : _receiversTasks) {
        if (!task.IsCompleted()) {
            // Awaiting a task rethrows its failure; here only its completion counts.
            try {
                co_await task;
            } catch (...) {
            }
        }
    }
    for (const auto& task : _receiversTasks) task.ThrowIfNotSucceeded();
    co_return ComputeHash();
}

std::int32_t Injector::ComputeHash() const {
    std::int32_t hash = 17;
    for (const auto& text : _loadedHashes) hash ^= TextHash(text);
    return hash;
}

}  // namespace torvane
