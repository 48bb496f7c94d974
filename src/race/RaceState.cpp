/*
 * Turns the race state into a byte stream and back. The stream holds the state value, the race
 * time, the counted car records, then a flag and, if it is set, the lap-time table; both
 * directions must keep this order. Reading checks each count against the bytes left and gathers
 * everything in locals, which replace the members only after the last read has succeeded.
 */
#include "race/RaceState.h"

#include <cmath>

#include "foundation/core/Exceptions.h"

namespace torvane {

namespace {

// A lap-time entry is at least its client id and its length.
constexpr std::size_t kLapTimeEntryHeader = 2 + 4;

// Checks a count before memory is reserved for it. Dividing the remaining bytes, rather than
// multiplying the count, cannot overflow: 40 bytes left at 6 bytes per entry allow 6 entries, and
// a count of 7 throws.
std::size_t CheckedCount(std::int32_t count, std::size_t bytesEach, const INetworkReader& reader) {
    if (count < 0 || static_cast<std::size_t>(count) > reader.Remaining() / bytesEach) {
        throw FormatException("The race state holds more entries than its payload can carry.");
    }
    return static_cast<std::size_t>(count);
}

float CheckedFloat(INetworkReader& reader) {
    const float value = reader.ReadSingle();
    if (!std::isfinite(value)) throw FormatException("The race state holds a value that is not finite.");
    return value;
}

}  // namespace

void RaceState::Serialize(INetworkWriter& writer) const {
    writer.Write(static_cast<std::uint16_t>(_currentState));
    writer.Write(RaceTime);
    // A missing car table is written as a count of 0, so the reader ends up with an empty table,
    // not a null one.
    writer.Write(static_cast<std::int32_t>(carStates ? carStates->Count() : 0));
    if (carStates) {
        for (const auto& [id, record] : *carStates) record->Serialize(writer);
    }
    // The flag tells a table that does not exist from one that is empty.
    writer.Write(raceEndLapTimes != nullptr);
    if (!raceEndLapTimes) return;
    writer.Write(static_cast<std::int32_t>(raceEndLapTimes->Count()));
    for (const auto& [id, times] : *raceEndLapTimes) {
        writer.Write(id);
        writer.Write(static_cast<std::int32_t>(times.size()));
        for (float time : times) writer.Write(time);
    }
}

void RaceState::Deserialize(INetworkReader& reader) {
    const std::uint16_t stateValue = reader.ReadUInt16();
    // Aborted is the highest state. One added after it is refused here until this bound moves too.
    if (stateValue > static_cast<std::uint16_t>(State::Aborted)) throw FormatException("Unknown race state value.");
    const float raceTime = CheckedFloat(reader);

    const std::size_t carCount = CheckedCount(reader.ReadInt32(), RaceCarState::BaseWireSize, reader);
    auto cars = std::make_shared<CarStates>();
    cars->Reserve(carCount);
    for (std::size_t i = 0; i < carCount; ++i) {
        auto record = std::make_shared<RaceCarState>();
        record->Deserialize(reader);
        cars->Add(record->clientId, record);
    }

    std::shared_ptr<LapTimes> lapTimes;
    const bool hasLapTimes = reader.ReadBoolean();
    if (hasLapTimes) {
        const std::size_t entryCount = CheckedCount(reader.ReadInt32(), kLapTimeEntryHeader, reader);
        lapTimes = std::make_shared<LapTimes>();
        lapTimes->Reserve(entryCount);
        for (std::size_t i = 0; i < entryCount; ++i) {
            const std::int16_t id = reader.ReadInt16();
            const std::size_t n = CheckedCount(reader.ReadInt32(), sizeof(float), reader);
            std::vector<float> times(n);
            for (float& time : times) time = CheckedFloat(reader);
            lapTimes->Add(id, std::move(times));
        }
    }

    // From here on nothing is read, so a throw while reading cannot leave half of a new state
    // behind.
    _currentState = static_cast<State>(stateValue);
    RaceTime = raceTime;
    carStates = std::move(cars);
    // A body without lap times leaves a table received earlier in place.
    if (hasLapTimes) raceEndLapTimes = std::move(lapTimes);
}

const char* ToString(RaceState::State state) {
    switch (state) {
        case RaceState::State::Ready: return "Ready";
        case RaceState::State::Waiting: return "Waiting";
        case RaceState::State::Countdown: return "Countdown";
        case RaceState::State::Racing: return "Racing";
        case RaceState::State::Finished: return "Finished";
        case RaceState::State::Aborted: return "Aborted";
    }
    return "Unknown";
}

}  // namespace torvane
