#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/android/AndroidBridge.h"
#include "platform/android/BackgroundWriter.h"

namespace torvane::platform::android {

// The desktop form of the maker's Android libraries and of the crash-report and attribution
// SDKs, keeping what they are asked in files under one folder (the persistent folder by
// default), written on a worker thread:
//   Analytics/events.jsonl       one line per analytics event: time, event, oneTime, headers, parameters;
//                                an event sent as one-time is written the first time only
//   Analytics/install.json       the install facts (first-install id, activation date, sessions,
//                                the one-time events written)
//   Monitoring/events.jsonl      one line per monitoring event: name, parameters
//   Notifications/notifications.json   {"scheduled": [...], "delivered": [...], "push": {...}, "sentPushes": [...]};
//                                a scheduled notification moves to "delivered" at its fire time
//   CrashReports/crash-report.json     user id, custom keys, the latest breadcrumbs, recorded exceptions
//   Attribution/events.jsonl     the SDK start and every tracked event
// Consent is answered from the setting $TORVANE_CONSENT, else the preference
// "Torvane.Desktop.Consent": "granted", "refused", "not-applicable" or "unknown" (the default
// is not applicable outside the regulated countries, unknown inside them); a granted consent
// is kept in that preference. Push credentials are taken but never written anywhere.
class DesktopAndroidBridge : public IAndroidBridge {
public:
    using Clock = std::chrono::system_clock;

    static constexpr std::size_t MaxBreadcrumbs = 200;
    static constexpr std::string_view ConsentSettingKey = "Torvane.Desktop.Consent";

    explicit DesktopAndroidBridge(std::filesystem::path folder);
    ~DesktopAndroidBridge() override;

    AndroidValue CallStatic(std::string_view className, std::string_view method, const AndroidArguments& arguments) override;

    // Waits for every write due by now.
    void Flush() { _writer.Flush(); }
    const std::filesystem::path& Folder() const { return _folder; }

    std::filesystem::path AnalyticsFile() const { return _folder / "Analytics" / "events.jsonl"; }
    std::filesystem::path InstallFile() const { return _folder / "Analytics" / "install.json"; }
    std::filesystem::path MonitoringFile() const { return _folder / "Monitoring" / "events.jsonl"; }
    std::filesystem::path NotificationsFile() const { return _folder / "Notifications" / "notifications.json"; }
    std::filesystem::path CrashReportFile() const { return _folder / "CrashReports" / "crash-report.json"; }
    std::filesystem::path AttributionFile() const { return _folder / "Attribution" / "events.jsonl"; }

private:
    struct InstallFacts {
        std::string firstInstallId;
        std::string activationDate;
        std::int32_t sessionCount = 0;
        bool firstRun = false;
        std::set<std::string> oneTimeEvents;
    };
    struct Notification {
        std::uint64_t id = 0;
        std::string kind;
        std::string tag;
        std::string title;
        std::string message;
        std::string picture;
        std::string customJson;
        Clock::time_point fireTime;
    };
    struct CrashReport {
        std::string userId;
        bool collectionEnabled = false;
        std::map<std::string, std::string> keys;
        std::deque<std::string> breadcrumbs;
        std::vector<std::string> exceptions;
    };

    AndroidValue Analytics(std::string_view method, const AndroidArguments& arguments);
    AndroidValue Monitoring(std::string_view method, const AndroidArguments& arguments);
    AndroidValue Notifications(std::string_view method, const AndroidArguments& arguments);
    AndroidValue Consent(std::string_view method);
    AndroidValue CrashReports(std::string_view method, const AndroidArguments& arguments);
    AndroidValue Attribution(std::string_view method, const AndroidArguments& arguments);

    void LoadInstallFacts();
    void WriteInstallFacts();
    void Schedule(Notification notification, std::int32_t delaySeconds);
    void Deliver(std::uint64_t id);
    void WriteNotifications();
    void WriteCrashReport();
    void AppendLine(const std::filesystem::path& file, std::string line);
    // Lines formed on the worker; lines added while a file's batch waits join it, so a burst of
    // events opens the file once.
    void AppendFormed(const std::filesystem::path& file, std::function<std::string()> line);
    void WriteBatch(const std::filesystem::path& file);
    void Replace(const std::filesystem::path& file, std::string text);

    std::filesystem::path _folder;
    std::mutex _mutex;
    std::map<std::string, std::string> _headers;
    std::optional<InstallFacts> _install;
    std::vector<Notification> _scheduled;
    std::vector<Notification> _delivered;
    std::optional<std::pair<std::string, StringArray>> _push;
    std::vector<std::pair<std::string, std::string>> _sentPushes;
    std::uint64_t _nextNotificationId = 1;
    CrashReport _crash;
    // A crash-report rewrite is queued and has not read the report yet: later changes ride on it.
    bool _crashWritePending = false;
    std::mutex _appendMutex;
    std::map<std::filesystem::path, std::vector<std::function<std::string()>>> _appends;
    // Last: its thread ends before the state its jobs read goes.
    BackgroundWriter _writer;
};

}  // namespace torvane::platform::android
