/*
 * Lets a source signal cancellation to its tokens through one shared state that also holds the
 * callbacks. Registrations refer to that state weakly, so they can outlive it, and destroying one
 * removes its callback.
 */
#include "foundation/CancellationToken.h"

#include <exception>
#include <utility>

namespace torvane {

CancellationRegistration::CancellationRegistration(std::weak_ptr<detail::CancellationState> state, std::uint64_t id)
    : state_(std::move(state)), id_(id) {}

CancellationRegistration::CancellationRegistration(CancellationRegistration&& other) noexcept
    : state_(std::exchange(other.state_, {})), id_(other.id_) {}

CancellationRegistration& CancellationRegistration::operator=(CancellationRegistration&& other) noexcept {
    if (this != &other) {
        // Drops the callback held so far; otherwise it would stay registered with no handle to
        // remove it.
        Dispose();
        state_ = std::exchange(other.state_, {});
        id_ = other.id_;
    }
    return *this;
}

CancellationRegistration::~CancellationRegistration() { Dispose(); }

void CancellationRegistration::Dispose() {
    if (auto state = state_.lock()) state->callbacks.erase(id_);
    state_.reset();
}

bool CancellationToken::IsCancellationRequested() const { return state_ && state_->canceled; }

CancellationRegistration CancellationToken::Register(std::function<void()> callback) const {
    if (!state_ || !callback) return {};
    // A late registration runs its callback at once, inside Register, and returns an empty handle.
    if (state_->canceled) {
        callback();
        return {};
    }
    const auto id = state_->nextId++;
    state_->callbacks.emplace(id, std::move(callback));
    return CancellationRegistration(state_, id);
}

CancellationTokenSource::CancellationTokenSource() : state_(std::make_shared<detail::CancellationState>()) {}

void CancellationTokenSource::Cancel() {
    if (state_->canceled) return;
    state_->canceled = true;
    // Callbacks may register or dispose while they run, so the loop walks a detached map.
    // Disposing of a registration during the loop no longer stops its callback.
    auto callbacks = std::move(state_->callbacks);
    state_->callbacks.clear();
    std::exception_ptr first;
    for (auto& [id, callback] : callbacks) {
        try {
            callback();
        } catch (...) {
            // One throwing callback does not keep the rest from running; the first exception is
            // rethrown at the end and later ones are dropped.
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

}  // namespace torvane
