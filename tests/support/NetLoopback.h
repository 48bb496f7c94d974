/*
 * Drives the networking runtime from the test's thread and provides a match that counts or stores
 * what it is given. The pump functions run one runtime step and then the optional extra step, over
 * and over, because messages only move while something pumps. The match keeps one seat per
 * connection id, filled by a join and emptied by a leave, and its answers and broadcasts go out to
 * those seats. Its fields are public, so a test can close it, mark it ready or read its counts
 * directly.
 */
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <source_location>
#include <thread>
#include <vector>

#include "net/IMatchServer.h"
#include "net/messages/GameplayMsg.h"
#include "platform/netlib/NetLibRuntime.h"
#include "support/WaitFor.h"

namespace torvane::testing {

// Pumps the networking runtime (and the extra step, a server's frame) until the condition
// holds or the time runs out.
inline ::testing::AssertionResult PumpUntil(const std::function<bool()>& condition, const std::function<void()>& eachFrame = {},
                                            std::chrono::milliseconds limit = std::chrono::milliseconds(3000),
                                            std::source_location caller = std::source_location::current()) {
    // The runtime goes first, so the extra step sees what this pump has just brought in. Capturing
    // by reference is enough, as the lambda is used within this call.
    const auto frame = [&eachFrame] {
        platform::netlib::NetLibRuntime::Pump();
        if (eachFrame) eachFrame();
    };
    return WaitFor(condition, {.frame = frame, .limit = limit}, caller);
}

// Runs for the whole span, with no condition to end it early. A span of zero or less pumps
// nothing.
inline void PumpFor(std::chrono::milliseconds span, const std::function<void()>& eachFrame = {}) {
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
        platform::netlib::NetLibRuntime::Pump();
        if (eachFrame) eachFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// A match that records what the gameplay server hands it: seats by connection in join order,
// client ids from 11, and the inputs, emojis and abilities it received.
class NetTestMatch final : public IMatchServer {
public:
    // Track() dereferences the pointer, so a test that reaches it must pass a track that is not
    // null.
    NetTestMatch(UniqueId matchId, std::shared_ptr<const TrackData> track) : _matchId(matchId), _track(std::move(track)) {}

    platform::engine::Event<const RaceEndState&>& OnMatchEndedHandler() override { return matchEnded; }
    platform::engine::Event<const RaceStartState&>& OnMatchWillStartHandler() override { return matchWillStart; }
    const TrackData& Track() const override { return *_track; }
    UniqueId MatchId() const override { return _matchId; }
    void Cleanup() override { ++cleanups; }
    bool CanBeDestroyed() const override { return true; }
    // The id is ignored: the open flag alone decides, for every player.
    bool CanConnect(const UniqueId&) const override { return open; }
    std::int32_t GetConnectionCount() const override { return static_cast<std::int32_t>(seats.size()); }
    void CancelMatch(std::function<void()> cancelCallback) override {
        if (cancelCallback) cancelCallback();
    }
    // Leaves playerId untouched when the connection has no seat.
    bool TryGetPlayerId(std::int32_t connectionId, UniqueId& playerId) const override {
        const auto found = seats.find(connectionId);
        if (found == seats.end()) return false;
        playerId = found->second.first;
        return true;
    }
    void Update() override { ++steps; }
    void SendGameState() override {
        // Counts calls, not messages. With seats 1 and 2 and only 1 ready, this call adds one to
        // broadcasts and sends a single message.
        ++broadcasts;
        for (const auto& [id, seat] : seats) {
            if (ready.contains(id)) seat.second->SendUnreliable(GameplayMsg::GameState, GameStateMessage(state));
        }
    }
    void ReceivedLeaveMatch(const std::shared_ptr<INetworkConnection>& connection) override {
        // Only the seat goes, so the connection's inputCounts entry can still be read afterwards.
        // The leave is counted even if there was no seat.
        seats.erase(connection->connectionId());
        ++leaves;
    }
    void ReceivedJoinMatchRequest(const std::shared_ptr<INetworkConnection>& connection, const UniqueId& publicId) override {
        // A second join on the same connection replaces the seat instead of adding another.
        seats[connection->connectionId()] = {publicId, connection};
    }
    void ReceivedReadyForMatch(const std::shared_ptr<INetworkConnection>& connection) override { ready[connection->connectionId()] = true; }
    void ReceivedInputs(const std::shared_ptr<INetworkConnection>& connection, const NetworkMessageList<UserInput>& inputs) override {
        // Adds the inputs in the list, not the messages: lists of 3 and 2 inputs give 5.
        inputCounts[connection->connectionId()] += inputs.Count();
    }
    void ReceivedEmoji(const std::shared_ptr<INetworkConnection>& connection, const EmojiMessage& emoji) override {
        EmojiMessage relayed = emoji;
        // Overwrites the id in the message with the sender's connection id, so receivers do not
        // depend on what the client filled in. The sender gets the relay too if it has a seat.
        relayed.ClientID = static_cast<std::int16_t>(connection->connectionId());
        for (const auto& [id, seat] : seats) seat.second->Send(GameplayMsg::Emoji, relayed);
    }
    void ReceivedUseAbilityMessage(const std::shared_ptr<INetworkConnection>&, const UseAbilityMessage&) override { ++abilities; }

    // Raises the end event with just the match id set; the other fields of the state keep their
    // defaults.
    void End() {
        RaceEndState end;
        end.matchId = _matchId;
        matchEnded.Invoke(end);
    }

    platform::engine::Event<const RaceEndState&> matchEnded;
    platform::engine::Event<const RaceStartState&> matchWillStart;
    bool open = true;
    int steps = 0;
    int broadcasts = 0;
    int cleanups = 0;
    int leaves = 0;
    int abilities = 0;
    // Shared with the test, which can change it between calls to SendGameState to alter what is
    // broadcast.
    std::shared_ptr<RaceState> state = std::make_shared<RaceState>();
    std::map<std::int32_t, std::pair<UniqueId, std::shared_ptr<INetworkConnection>>> seats;
    std::map<std::int32_t, bool> ready;
    std::map<std::int32_t, int> inputCounts;

private:
    UniqueId _matchId;
    std::shared_ptr<const TrackData> _track;
};

}  // namespace torvane::testing
