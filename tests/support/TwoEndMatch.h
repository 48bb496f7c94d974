#pragma once

#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "foundation/core/ByteWriter.h"
#include "platform/engine/core/Time.h"
#include "simulation/car/RaceCarState.h"
#include "simulation/physics/RigidBody.h"
#include "support/RaceCarRig.h"

namespace torvane::testing {

// Bytes on their way from one end to the other, delivered once their time has come; a message
// can be dropped, and the link can stall (hold everything) for a while.
class DelayedLink {
public:
    float delay = 0.0f;
    std::set<int> dropped;  // indices of sent messages that never arrive
    float stallFrom = -1.0f;
    float stallUntil = -1.0f;

    void Send(std::vector<uint8_t> bytes, float now) {
        const int index = _sent++;
        if (dropped.count(index)) return;
        float deliverAt = now + delay;
        if (now >= stallFrom && now < stallUntil) deliverAt = std::max(deliverAt, stallUntil);
        _queue.push_back({deliverAt, std::move(bytes)});
    }

    void Deliver(float now, const std::function<void(const std::vector<uint8_t>&)>& receive) {
        // Later messages may not overtake a stalled one: the link keeps its order.
        while (!_queue.empty() && _queue.front().deliverAt <= now + 1e-4f) {
            const std::vector<uint8_t> bytes = std::move(_queue.front().bytes);
            _queue.pop_front();
            receive(bytes);
        }
    }

    bool Empty() const { return _queue.empty(); }

private:
    struct Message {
        float deliverAt;
        std::vector<uint8_t> bytes;
    };
    std::deque<Message> _queue;
    int _sent = 0;
};

// A client predicting its car and a dedicated server stepping its copy of that car from the
// client's inputs, in one process, each with its own physics scene, joined by two delayed links.
// Every 0.1 s the client sends its pending inputs and the server the car's race standing; both
// cross the links as bytes.
class TwoEndMatch {
public:
    static constexpr int SendEverySteps = 5;

    TwoEndMatch() : local(client.AddCar(CarKind::LocalOnline)), serverCar(server.AddCar(CarKind::ServerPlayer)) {}

    // The work of one fixed step on both ends; the caller runs it inside the engine's step.
    void StepBoth(float thrust, float steering, float brake) {
        const float now = platform::engine::Time::fixedTime();
        ++step;
        local.SetInput(thrust, steering, brake);
        local.UpdatePhysicsClient();
        serverCar.UpdatePhysicsClient();
        if (serverStep) serverStep(serverCar);
        up.Deliver(now, [&](const std::vector<uint8_t>& bytes) { ServerReceive(bytes, now); });
        down.Deliver(now, [&](const std::vector<uint8_t>& bytes) { ClientReceive(bytes); });
        if (step % SendEverySteps == 0) {
            SendInputs(now);
            SendState(now);
        }
        maxPendingPairs = std::max(maxPendingPairs, local.InputStates().Count());
    }

    float Distance() const { return Vector3::Distance(local.Rb().position, serverCar.Rb().position); }

    RaceCarEnd client;
    RaceCarEnd server;
    PlayerCarController& local;
    PlayerCarController& serverCar;
    DelayedLink up;
    DelayedLink down;
    // What the server's race controller does to the car each step, beyond its inputs.
    std::function<void(PlayerCarController&)> serverStep;
    std::function<void(const CarState&)> onState;
    int step = 0;
    int maxPendingPairs = 0;
    int statesReceived = 0;

private:
    void SendInputs(float now) {
        std::vector<UserInput>& pending = local.InputBuffer();
        if (pending.empty()) return;
        ByteWriter writer;
        writer.Write(static_cast<int32_t>(pending.size()));
        for (const UserInput& input : pending) input.Serialize(writer);
        pending.clear();
        up.Send(writer.ToArray(), now);
    }

    void SendState(float now) {
        RaceCarState standing;
        standing.state = serverCar.CurrentState();
        ByteWriter writer;
        standing.Serialize(writer);
        down.Send(writer.ToArray(), now);
    }

    void ServerReceive(const std::vector<uint8_t>& bytes, float now) {
        ByteReader reader(bytes);
        const int32_t count = reader.ReadInt32();
        float firstTimeStamp = 0.0f;
        for (int32_t i = 0; i < count; ++i) {
            UserInput input;
            input.Deserialize(reader);
            if (i == 0) firstTimeStamp = input.TimeStamp;
            serverCar.ServerReceiveInput(input);
        }
        serverCar.ComputeLatency(now - firstTimeStamp);
    }

    void ClientReceive(const std::vector<uint8_t>& bytes) {
        ByteReader reader(bytes);
        RaceCarState standing;
        standing.Deserialize(reader);
        ++statesReceived;
        local.ClientReceiveState(standing.state->Clone());
        if (onState) onState(*standing.state);
    }
};

}  // namespace torvane::testing
