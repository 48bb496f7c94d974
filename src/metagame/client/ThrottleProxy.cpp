#include "metagame/client/ThrottleProxy.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/engine/services/Random.h"

namespace torvane::MetagameClient {

namespace {

Task<bool> ConnectAfter(Task<void> delay, std::shared_ptr<IMetagameClient> client, std::string host, int port) {
    co_await delay;
    co_return co_await client->Connect(host, port);
}

Task<TextAnswer> RequestAfter(Task<void> delay, std::shared_ptr<IMetagameClient> client, std::string route, Json parameters) {
    co_await delay;
    co_return co_await client->RequestText(route, parameters);
}

}  // namespace

ThrottleProxy::ThrottleProxy(std::shared_ptr<IMetagameClient> client, float latency, float variance)
    : ThrottleProxy(std::move(client), latency, variance, TaskScheduler::Main(),
                    [](float min, float max) { return platform::engine::Random::Range(min, max); }) {}

ThrottleProxy::ThrottleProxy(std::shared_ptr<IMetagameClient> client, float latency, float variance, TaskScheduler& scheduler,
                             RandomRange random)
    : ClientProxy(std::move(client)), _scheduler(scheduler), _random(std::move(random)), _latency(latency), _variance(variance) {}

Task<bool> ThrottleProxy::Connect(const std::string& host, int port) { return ConnectAfter(WaitSendDelay(), Wrapped(), host, port); }

Task<TextAnswer> ThrottleProxy::RequestText(const std::string& route, const Json& parameters) {
    return RequestAfter(WaitSendDelay(), Wrapped(), route, parameters);
}

double ThrottleProxy::NextSendDelayMs() {
    const double remainingMs = std::max(0.0, _lastDepartureTimestamp - _scheduler.Now()) * 1000.0;
    const double random = _random(0.0F, _variance);
    double delayMs = (static_cast<double>(_latency) + random) * 0.5;
    if (!(delayMs > remainingMs + SpacingMs)) delayMs = remainingMs + SpacingMs;
    delayMs = std::max(0.0, delayMs);
    _lastDepartureTimestamp = _scheduler.Now() + delayMs / 1000.0;
    return delayMs;
}

Task<void> ThrottleProxy::WaitSendDelay() { return _scheduler.Delay(std::chrono::duration<double, std::milli>(NextSendDelayMs())); }

}  // namespace torvane::MetagameClient
