#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "platform/dorvik/DorvikClient.h"
#include "server/IGameplayDorvikClient.h"

namespace torvane {

// Tells the room scheduler how busy this server is. The status follows the number of active
// matches with a hysteresis (occupied at the capacity, ready again at or below the usage
// percentage of it); a terminating server turns terminated once it has no match left, and
// then the terminate action runs once. Status changes and metadata pings go to the scheduler.
//
// Threads: the scheduler's terminate request arrives on the scheduler library's thread while
// the main thread updates each frame, so the status is kept under a lock. Reports and pings
// are queued for the scheduler client's own thread; only ForceTerminatedStatus waits, up to
// QuitReportWait, for its report to leave.
class GameplayDorvikClient final : public IGameplayDorvikClient {
public:
    using Status = platform::dorvik::DorvikClient::Status;
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    static constexpr const char* SchedulerName = "torvane-game";
    static constexpr float AutoPingIntervalSeconds = 30.0f;
    // How long a quitting server waits for its terminated report to leave.
    static constexpr std::chrono::milliseconds QuitReportWait{1000};

    // The scheduler's terminate request calls Terminate. The clock is UTC wall time.
    GameplayDorvikClient(const std::string& dorvikUrl, std::string serverId, std::string region, std::int32_t maxNumberOfMatches,
                         std::int32_t percentageUsage, std::int32_t dorvikUpdateInterval, std::function<void()> terminateAction,
                         Clock clock = std::chrono::system_clock::now);

    void SetActiveMatches(const nlohmann::json& activeMatches) override;
    void Update() override;
    void Terminate() override;
    void ForceTerminatedStatus() override;
    void SendStatus() override;
    void UpdateAndForceSendStatus() override;

    void SetUpdateInterval(std::int32_t seconds);
    Status CurrentStatus() const;
    bool IsInitialized() const { return _dorvik.Initialized(); }
    // The scheduler agent has accepted the registration (it is asked again until it does).
    bool IsRegistered() const { return _dorvik.Registered(); }
    // Waits up to the limit until the queued reports and pings have been made.
    bool Flush(std::chrono::milliseconds limit) { return _dorvik.Flush(limit); }
    // Terminating or terminated: the server takes no new match.
    bool IsTerminating() const;
    // {"max_matches":"<capacity>","serverId":..,"region":..,"debugging":"test"}
    std::string MetadataJson() const;

private:
    bool RefreshStatus();
    void SendStatusLocked();

    std::function<void()> _terminateAction;
    std::chrono::system_clock::time_point _lastDorvikUpdate = std::chrono::system_clock::time_point::min();
    std::int32_t _maxNumberOfMatches;
    std::int32_t _percentageUsage;
    std::int32_t _dorvikUpdateInterval = 25;
    mutable std::mutex _statusMutex;
    Status _status = Status::Ready;
    std::size_t _activeMatchCount = 0;
    std::string _lumoraServerID;
    std::string _region;
    Clock _clock;
    // Last, so that it goes first: its threads call back into the members above.
    platform::dorvik::DorvikClient _dorvik;
};

}  // namespace torvane
