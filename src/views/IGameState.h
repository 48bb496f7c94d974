#pragma once

#include <memory>

namespace torvane::views {

// The marker of a state's parameter record; states read theirs with a dynamic cast, and a
// record of another type counts as none.
class IGameStateParam {
public:
    virtual ~IGameStateParam() = default;
};

using GameStateParam = std::shared_ptr<const IGameStateParam>;

// One full screen of the client, registered with the navigator under an id.
class IGameState {
public:
    virtual ~IGameState() = default;
    virtual void Present(GameStateParam stateParam) = 0;
    // Makes the state's controllers for `stateParam` ahead of its presentation.
    virtual void CreateControllers(GameStateParam stateParam) = 0;
    virtual void Dismiss() = 0;
    // The state left for this one.
    virtual void SetLastState(IGameState& oldState) = 0;
    virtual bool Active() const = 0;
};

}  // namespace torvane::views
