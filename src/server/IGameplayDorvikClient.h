#pragma once

#include <nlohmann/json.hpp>

namespace torvane {

// The room-scheduler client as the start-up drives it. The null form stands in until the
// server registers with the scheduler.
class IGameplayDorvikClient {
public:
    virtual ~IGameplayDorvikClient() = default;
    virtual void SetActiveMatches(const nlohmann::json& activeMatches) = 0;
    virtual void Update() = 0;
    virtual void Terminate() = 0;
    virtual void ForceTerminatedStatus() = 0;
    virtual void SendStatus() = 0;
    virtual void UpdateAndForceSendStatus() = 0;
};

class NullGameplayDorvikClient final : public IGameplayDorvikClient {
public:
    void SetActiveMatches(const nlohmann::json&) override {}
    void Update() override {}
    void Terminate() override {}
    void ForceTerminatedStatus() override {}
    void SendStatus() override {}
    void UpdateAndForceSendStatus() override {}
};

}  // namespace torvane
