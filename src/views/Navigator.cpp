#include "views/Navigator.h"

#include <stdexcept>
#include <string>

namespace torvane::views {

void Navigator::RegisterState(int id, std::shared_ptr<IGameState> gameState) {
    if (!gameState) throw std::logic_error("Navigator: no state given for id " + std::to_string(id));
    if (!states_.emplace(id, std::move(gameState)).second) {
        throw std::logic_error("Navigator: state " + std::to_string(id) + " is already registered");
    }
    registrationOrder_.push_back(id);
}

IGameState& Navigator::Lookup(int id) const {
    const auto found = states_.find(id);
    if (found == states_.end()) throw std::out_of_range("Navigator: no state registered under " + std::to_string(id));
    return *found->second;
}

IGameState& Navigator::GetState(int id, GameStateParam param) {
    IGameState& state = Lookup(id);
    state.CreateControllers(std::move(param));
    return state;
}

Task<IGameState*> Navigator::GotoState(int id, GameStateParam param, float transitionDuration, std::function<void()> beforeLoadNewState) {
    IGameState* old = states_.contains(currentState_) ? &Lookup(currentState_) : nullptr;
    IGameState& next = Lookup(id);
    currentState_ = id;
    if (transitionDuration != 0.0f) co_await transition_.StartTransition(transitionDuration);
    if (old && old->Active()) {
        next.SetLastState(*old);
        old->Dismiss();
    }
    if (beforeLoadNewState) beforeLoadNewState();
    next.Present(std::move(param));
    OnStateChanged.Invoke(currentState_);
    if (transitionDuration != 0.0f) static_cast<void>(transition_.EndTransition(transitionDuration));
    co_return &next;
}

Task<void> Navigator::DismissAll(float transitionDuration) {
    if (transitionDuration != 0.0f) co_await transition_.StartTransition(transitionDuration);
    for (int id : registrationOrder_) states_.at(id)->Dismiss();
    currentState_ = 0;
    stateStack_ = {};
}

void Navigator::PushState(int id) {
    static_cast<void>(GotoState(id, nullptr, 0.0f, nullptr));
    stateStack_.push(id);
}

bool Navigator::Back() {
    if (stateStack_.size() < 2) return false;
    if (State().Active()) State().Dismiss();
    stateStack_.pop();
    currentState_ = stateStack_.top();
    State().Present(nullptr);
    return true;
}

}  // namespace torvane::views
