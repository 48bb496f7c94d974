#pragma once

#include <chrono>
#include <map>
#include <string>
#include <string_view>

#include "foundation/singletons/AutoCreateManager.h"

namespace Oxbel::Modules {

// Named stopwatches whose durations go out as analytics events: the event is the timer's id
// with "elapsedTime" set to the whole milliseconds. Stopping a timer that does not run does
// nothing; starting a running one keeps its first start. Main thread.
class GameQualityAnalytics : public torvane::AutoCreateManager<GameQualityAnalytics> {
public:
    static constexpr std::string_view FullTypeName = "Oxbel.Modules.GameQualityAnalytics";
    static constexpr std::string_view EventPrefix = "OxbelMonitor_";
    static constexpr std::string_view StartupEventName = "OxbelMonitor_Startup";
    static constexpr std::string_view MatchmakeSuccessEventName = "OxbelMonitor_MatchmakeSuccess";
    static constexpr std::string_view MatchmakeCancelEventName = "OxbelMonitor_MatchmakeCancel";
    static constexpr std::string_view GameLoadEventName = "OxbelMonitor_GameLoad";

    // Once: the singleton, the analytics module, and the start-up timer.
    static void Initialize();
    static GameQualityAnalytics* getInstance() { return Instance(); }

    void StartTimer(const std::string& timerId);
    void StopTimer(const std::string& timerId, bool sendAnalytics);
    void EndStartupLoading() { StopTimer(std::string(StartupEventName), true); }
    void StartMatchmaking();
    void EndMatchmaking();
    void CancelMatchmaking();
    void StartGameLoading() { StartTimer(std::string(GameLoadEventName)); }
    void EndGameLoading() { StopTimer(std::string(GameLoadEventName), true); }
    void StartCustomMetric(const std::string& metricId) { StartTimer(std::string(EventPrefix) + metricId); }
    void EndCustomMetric(const std::string& metricId) { StopTimer(std::string(EventPrefix) + metricId, true); }
    void CancelCustomMetric(const std::string& metricId) { StopTimer(std::string(EventPrefix) + metricId, false); }

protected:
    void Awake() override;

private:
    std::map<std::string, std::chrono::steady_clock::time_point> _stopWatches;
    bool _initialized = false;
};

}  // namespace Oxbel::Modules
