#pragma once

#include <functional>
#include <memory>
#include <string>

#include "foundation/tasks/TaskScheduler.h"
#include "metagame/client/ClientProxy.h"

namespace torvane::MetagameClient {

// Makes a fast connection behave like a slow one: every connect and request waits a simulated
// send delay before it is passed on; answers come back without delay. Half the latency plus a
// random part of up to `variance`, in milliseconds, and each departure at least SpacingMs after
// the previous one, so that sends leave in the order they were made. A debug tool.
class ThrottleProxy final : public ClientProxy {
public:
    // A uniform float in [min, max].
    using RandomRange = std::function<float(float min, float max)>;

    static constexpr double SpacingMs = 20.0;

    ThrottleProxy(std::shared_ptr<IMetagameClient> client, float latency, float variance);
    ThrottleProxy(std::shared_ptr<IMetagameClient> client, float latency, float variance, TaskScheduler& scheduler, RandomRange random);

    Task<bool> Connect(const std::string& host, int port) override;
    Task<TextAnswer> RequestText(const std::string& route, const Json& parameters) override;

    // The wait of the next send, in milliseconds; it also books that departure.
    double NextSendDelayMs();

private:
    Task<void> WaitSendDelay();

    TaskScheduler& _scheduler;
    RandomRange _random;
    float _latency;
    float _variance;
    // When the latest send leaves, in seconds on the scheduler's clock.
    double _lastDepartureTimestamp = 0.0;
};

}  // namespace torvane::MetagameClient
