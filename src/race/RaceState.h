#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/containers/ClientIdMap.h"
#include "foundation/core/INetworkReader.h"
#include "foundation/core/INetworkWriter.h"
#include "simulation/car/RaceCarState.h"

namespace torvane {

// The shared state of one race: what the race controller updates every physics step and what
// the dedicated server streams to its clients as the body of the game-state message.
class RaceState {
public:
    enum class State : std::int32_t { Ready = 0, Waiting = 1, Countdown = 2, Racing = 3, Finished = 4, Aborted = 5 };

    using CarStates = ClientIdMap<std::shared_ptr<RaceCarState>>;
    using LapTimes = ClientIdMap<std::vector<float>>;

    State CurrentState() const { return _currentState; }
    void SetCurrentState(State state) { _currentState = state; }

    // Seconds spent racing.
    float RaceTime = 0.0f;
    // None until the race finishes; then the controller's own lap-time table, not a copy.
    std::shared_ptr<LapTimes> raceEndLapTimes;
    // One record per car; none once the controller has been released.
    std::shared_ptr<CarStates> carStates;

    void Serialize(INetworkWriter& writer) const;
    // Reads a whole body or nothing: a state value out of range, a count the payload cannot
    // hold, a value that is not finite or a client id read twice throws (FormatException or
    // ArgumentException) and leaves the object as it was.
    void Deserialize(INetworkReader& reader);

private:
    State _currentState = State::Ready;
};

const char* ToString(RaceState::State state);

}  // namespace torvane
