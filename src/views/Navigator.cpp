/*
 * Keeps the registered states by id and moves between them, mainly through GotoState: it waits for
 * any fade-out, dismisses the old state, then presents the new one. PushState and Back add a
 * history of ids on top; a direct GotoState leaves that history alone.
 */
#include "views/Navigator.h"

#include <stdexcept>
#include <string>

namespace torvane::views {

void Navigator::RegisterState(int id, std::shared_ptr<IGameState> gameState) {
    if (!gameState) throw std::logic_error("Navigator: no state given for id " + std::to_string(id));
    if (!_states.emplace(id, std::move(gameState)).second) {
        throw std::logic_error("Navigator: state " + std::to_string(id) + " is already registered");
    }
    // Reached only for a new id, so DismissAll visits each state once.
    _registrationOrder.push_back(id);
}

IGameState& Navigator::Lookup(int id) const {
    const auto found = _states.find(id);
    if (found == _states.end()) throw std::out_of_range("Navigator: no state registered under " + std::to_string(id));
    return *found->second;
}

IGameState& Navigator::GetState(int id, GameStateParam param) {
    IGameState& state = Lookup(id);
    state.CreateControllers(std::move(param));
    return state;
}

Task<IGameState*> Navigator::GotoState(int id, GameStateParam param, float transitionDuration, std::function<void()> beforeLoadNewState) {
    // The current id may have no state, as id 0 may not at start-up; then nothing is dismissed.
    IGameState* old = _states.contains(_currentState) ? &Lookup(_currentState) : nullptr;
    // Looked up before _currentState changes, so an unregistered id leaves the navigator as it
    // was.
    IGameState& next = Lookup(id);
    _currentState = id;
    if (transitionDuration != 0.0f) co_await _transition.StartTransition(transitionDuration);
    // Asked after the wait, because the old state may have been dismissed during the fade.
    if (old && old->Active()) {
        next.SetLastState(*old);
        old->Dismiss();
    }
    if (beforeLoadNewState) beforeLoadNewState();
    next.Present(std::move(param));
    OnStateChanged.Invoke(_currentState);
    if (transitionDuration != 0.0f) static_cast<void>(_transition.EndTransition(transitionDuration));
    co_return &next;
}

Task<void> Navigator::DismissAll(float transitionDuration) {
    if (transitionDuration != 0.0f) co_await _transition.StartTransition(transitionDuration);
    // Active is not asked here, so Dismiss is also called on states that are not presented.
    for (int id : _registrationOrder) _states.at(id)->Dismiss();
    _currentState = 0;
    _stateStack = {};
}

void Navigator::PushState(int id) {
    static_cast<void>(GotoState(id, nullptr, 0.0f, nullptr));
    _stateStack.push(id);
}

bool Navigator::Back() {
    // The bottom entry is never popped: after pushing 1 and 2, Back presents 1, and a second Back
    // returns false.
    if (_stateStack.size() < 2) return false;
    if (State().Active()) State().Dismiss();
    _stateStack.pop();
    _currentState = _stateStack.top();
    State().Present(nullptr);
    return true;
}

}  // namespace torvane::views
