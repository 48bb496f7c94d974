#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stack>

#include "foundation/tasks/Task.h"
#include "platform/engine/core/Event.h"
#include "views/IGameState.h"
#include "views/IStateTransition.h"

namespace torvane::views {

// Switches between the registered full-screen states, behind the transition when a change is
// given a duration, and tells its listeners about every change. It starts at id 0 with no
// state active. Requests are not queued: one made while another waits for its fade finds the
// current id already set by the first.
class Navigator {
public:
    explicit Navigator(IStateTransition& transition) : _transition(transition) {}

    // An id registered twice is a programming error (std::logic_error).
    void RegisterState(int id, std::shared_ptr<IGameState> gameState);

    int CurrentState() const { return _currentState; }
    // Throws std::out_of_range while the current id is not registered.
    IGameState& State() const { return Lookup(_currentState); }
    IStateTransition& Transition() const { return _transition; }

    // Lets the state under `id` make its controllers for `param`, without presenting it.
    IGameState& GetState(int id, GameStateParam param);

    // Dismisses the current state (when active) and presents the one under `id`. A duration of
    // zero switches within the call; otherwise the change happens after the fade-out and the
    // fade-in is started, not awaited. An unregistered id fails the task.
    Task<IGameState*> GotoState(int id, GameStateParam param, float transitionDuration, std::function<void()> beforeLoadNewState);
    // Dismisses every registered state, in registration order, and returns to id 0. The overlay
    // of a fade stays opaque until the next transition.
    Task<void> DismissAll(float transitionDuration);

    void PushState(int id);
    bool Back();

    platform::engine::Event<int> OnStateChanged;

private:
    IGameState& Lookup(int id) const;

    IStateTransition& _transition;
    std::map<int, std::shared_ptr<IGameState>> _states;
    std::vector<int> _registrationOrder;
    std::stack<int> _stateStack;
    int _currentState = 0;
};

}  // namespace torvane::views
