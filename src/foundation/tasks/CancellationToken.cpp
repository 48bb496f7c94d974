/*
 * Links a cancelling source, its tokens and their registrations through one shared state. Source
 * and tokens own that state, while a registration only watches it weakly, so holding one does not
 * keep the state or its callbacks alive.
 */
#include "foundation/tasks/CancellationToken.h"

#include <exception>
#include <utility>

namespace torvane {

CancellationRegistration::CancellationRegistration(std::weak_ptr<detail::CancellationState> state, std::uint64_t id)
    : _state(std::move(state)), _id(id) {}

CancellationRegistration::CancellationRegistration(CancellationRegistration&& other) noexcept
    : _state(std::exchange(other._state, {})), _id(other._id) {}

CancellationRegistration& CancellationRegistration::operator=(CancellationRegistration&& other) noexcept {
    if (this != &other) {
        // The callback held so far is unregistered first; otherwise its id would be lost and it
        // would stay on the token.
        Dispose();
        _state = std::exchange(other._state, {});
        _id = other._id;
    }
    return *this;
}

CancellationRegistration::~CancellationRegistration() { Dispose(); }

void CancellationRegistration::Dispose() {
    // Erasing an id that is no longer in the map does nothing, as after Cancel has taken the
    // callbacks out.
    if (auto state = _state.lock()) state->callbacks.erase(_id);
    _state.reset();
}

bool CancellationToken::IsCancellationRequested() const { return _state && _state->canceled; }

CancellationRegistration CancellationToken::Register(std::function<void()> callback) const {
    if (!_state || !callback) return {};
    if (_state->canceled) {
        callback();
        return {};
    }
    const auto id = _state->nextId++;
    _state->callbacks.emplace(id, std::move(callback));
    return CancellationRegistration(_state, id);
}

CancellationTokenSource::CancellationTokenSource() : _state(std::make_shared<detail::CancellationState>()) {}

void CancellationTokenSource::Cancel() {
    if (_state->canceled) return;
    // Set before the callbacks run, so a nested Cancel returns at once and a nested Register calls
    // its callback directly.
    _state->canceled = true;
    // The loop walks a local map, so callbacks can dispose registrations without erasing entries
    // under it.
    auto callbacks = std::move(_state->callbacks);
    _state->callbacks.clear();
    std::exception_ptr first;
    for (auto& [id, callback] : callbacks) {
        try {
            callback();
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

}  // namespace torvane
