#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/engine/Debug.h"
#include "services/ICrashReportWrapper.h"

namespace torvane {

// The crash reports over the crash-reporting SDK (reached through the Android bridge). The SDK
// is started once: its dependency check runs on a pool thread, and until it reports itself
// available every call is held back, then replayed there in call order. Once ready it records
// the engine's error lines and unhandled exceptions.
//
// Consent is asked before the SDK starts: after a refusal, at the start or reported later by the
// consent library, the SDK is told to collect nothing and every call is dropped.
//
// Held-back calls are bounded: past MaxHeldCalls the oldest are dropped, and after a failed
// dependency check nothing is held any more, so a run without the service keeps no backlog.
class DeviceCrashReportWrapper final : public ICrashReportWrapper {
public:
    static constexpr std::size_t MaxHeldCalls = 256;
    static constexpr std::string_view Tag = "[CrashReports] ";

    DeviceCrashReportWrapper();
    ~DeviceCrashReportWrapper() override;
    DeviceCrashReportWrapper(const DeviceCrashReportWrapper&) = delete;
    DeviceCrashReportWrapper& operator=(const DeviceCrashReportWrapper&) = delete;

    void InitializeCrashReports() override;
    void SetPlayerId(std::string_view publicId) override;
    void SetCrashReportKeyValue(std::string_view key, std::string_view value) override;
    void Log(std::string_view message) override;

    // The engine's log handler: error lines become crash-report lines of the message, a line
    // feed and the stack trace; other lines are ignored.
    void HandleLog(platform::engine::LogType type, std::string_view message, std::string_view stackTrace);
    // An exception nobody caught: recorded, then the application quits when the remote switch
    // says so. Once the SDK is ready, exceptions that end the process reach it through the run
    // time's terminate handler.
    void HandleUnhandledException(std::string_view message, std::string_view stackTrace);

    bool Ready() const;
    // Waits for the dependency check's continuation to end.
    void WaitForStart();

private:
    using Action = std::function<void()>;

    void RunWhenReady(Action action);
    void OnDependencyCheck(const std::string& status, bool collect);
    void OnConsentRefused();
    bool Refused() const;

    mutable std::mutex _lock;
    bool _initializing = false;
    bool _ready = false;
    bool _failed = false;
    bool _refused = false;
    std::uint64_t _consentSubscription = 0;
    std::deque<Action> _savedActions;
    std::thread _startThread;
};

}  // namespace torvane
