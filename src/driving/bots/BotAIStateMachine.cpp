/*
 * Owns the bot's states and decides which actions run in each update. Construction fills the
 * table, initializes every state and starts in Entry. Update then returns either the current
 * state's regular actions or, when a transition fires, the actions of the change; carrying them
 * out is left to the caller.
 */
#include "driving/bots/BotAIStateMachine.h"

#include "driving/bots/BotAIStates.h"
#include "platform/engine/core/Prefetch.h"

namespace torvane {

BotAIStateMachine::BotAIStateMachine(IStateMachineBotHandler& handler) {
    _states.emplace(State::Entry, std::make_unique<BotAIEntryState>());
    _states.emplace(State::Overtake, std::make_unique<BotAIOvertakeState>());
    _states.emplace(State::Turning, std::make_unique<BotAITurningState>());
    // Transitions look their targets up in the table, so every state exists before any is set up.
    for (auto& [name, state] : _states) state->Initialize(*this, handler);
    _current = _states.at(State::Entry).get();
}

BotAIStateMachine::~BotAIStateMachine() = default;

IBotAIStateMachine::State BotAIStateMachine::CurrentState() const { return _current->Name(); }

std::span<IBotAIAction* const> BotAIStateMachine::Update() {
    // Transitions are tried in the state's order and the first one triggered wins, so their order
    // is their priority.
    for (IBotAITransition* transition : _current->GetTransitions()) {
        if (!transition->IsTriggered()) continue;
        IBotAIState* target = transition->GetTargetState();
        _changeActions.clear();
        // The order is exit, transition, entry. The new state's regular actions wait until the
        // next update that triggers no transition.
        for (IBotAIAction* action : _current->GetExitActions()) _changeActions.push_back(action);
        for (IBotAIAction* action : transition->GetActions()) _changeActions.push_back(action);
        for (IBotAIAction* action : target->GetEntryActions()) _changeActions.push_back(action);
        _current = target;
        // The span views a member buffer that the next change refills, so it must be used before
        // then.
        return _changeActions;
    }
    return _current->GetActions();
}

// Touches the objects the next Update is likely to read, without evaluating a transition or
// changing state.
void BotAIStateMachine::PrefetchStepState() const {
    for (IBotAITransition* transition : _current->GetTransitions()) platform::engine::PrefetchHead(transition);
    for (IBotAIAction* action : _current->GetActions()) platform::engine::PrefetchHead(action);
}

}  // namespace torvane
