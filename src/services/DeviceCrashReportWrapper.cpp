/*
 * Starts the crash-reporting SDK on its own thread and feeds it the game's calls, the engine's
 * error lines and uncaught exceptions. Calls pass through RunWhenReady, which drops, holds or runs
 * them by the flags under _lock; error lines come through a process-wide log hook and skip that
 * queue. The hook has its own mutex, and both locks are released before the bridge or a sink is
 * called, because logging can lead back into this code. A consent refusal empties the queue and
 * detaches the wrapper from the hook.
 */
#include "services/DeviceCrashReportWrapper.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <memory>
#include <utility>

#include "config/json/JsonMapping.h"
#include "config/remote/RemoteConfig.h"
#include "foundation/core/Logger.h"
#include "platform/android/AndroidBridge.h"
#include "platform/android/DesktopAndroidBridge.h"
#include "platform/engine/core/Application.h"
#include "services/GDPRHelper.h"

namespace torvane {

template <>
struct JsonMap<CrashReportWrapperConfig> {
    using T = CrashReportWrapperConfig;
    static constexpr auto Fields() {
        return std::tuple{Field("EnableLogs", &T::EnableLogs), Field("EnableQuitOnNonFatal", &T::EnableQuitOnNonFatal)};
    }
};

namespace {

using platform::android::AndroidBridge;
using platform::android::AndroidClasses::CrashReports;

// The one engine log hook: it forwards every line to the sink it replaced and hands error
// lines to the wrapper that is ready. Its own error lines re-enter it; the guard stops there.
struct EngineLogHook {
    // Guards the fields below. It is not recursive, so it must be free before anything that may
    // log.
    std::mutex mutex;
    // Empty when the engine had no sink; the hook then writes to stderr itself.
    platform::engine::LogSink previous;
    DeviceCrashReportWrapper* active = nullptr;
    bool installed = false;
    std::terminate_handler previousTerminate = nullptr;
};

EngineLogHook& Hook() {
    static EngineLogHook hook;
    return hook;
}

// One flag per thread: while one thread records an error, an error line from another thread is
// still recorded.
thread_local bool insideHandler = false;
// While the hook runs, the engine's log is taken: the handler's own lines go straight to the
// sink the hook forwards to.
thread_local const platform::engine::LogSink* forwardingSink = nullptr;

void WritePlatformError(const std::string& text) {
    if (forwardingSink == nullptr) {
        platform::engine::Debug::LogError("[" + std::string(Logger::Tag) + "] " + text);
    } else if (*forwardingSink) {
        (*forwardingSink)(platform::engine::LogType::Error, "[" + std::string(Logger::Tag) + "] " + text);
    } else {
        std::fprintf(stderr, "[error] [%s] %s\n", std::string(Logger::Tag).c_str(), text.c_str());
    }
}

// Rethrowing is how the text is reached from an exception_ptr. The pointer is null when terminate
// was called with no exception in flight, for example by destroying a joinable std::thread.
std::string CurrentExceptionText() {
    const std::exception_ptr current = std::current_exception();
    if (!current) return "terminate called without an active exception";
    try {
        std::rethrow_exception(current);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "an exception of an unknown type";
    }
}

// The run time's last word on an exception nobody caught: it reaches the crash report, written
// out before the process ends, and the handler that was there before ends the process.
[[noreturn]] void OnTerminate() {
    EngineLogHook& hook = Hook();
    DeviceCrashReportWrapper* active = nullptr;
    std::terminate_handler previous = nullptr;
    {
        // Copied out under the lock and used after it: recording the exception logs error lines,
        // which re-enter the hook and take this same mutex.
        std::lock_guard lock(hook.mutex);
        active = hook.active;
        previous = hook.previousTerminate;
    }
    if (active) {
        active->HandleUnhandledException(CurrentExceptionText(), {});
        if (auto desktop = std::dynamic_pointer_cast<platform::android::DesktopAndroidBridge>(AndroidBridge::Current())) desktop->Flush();
    }
    // A terminate handler must not return, so abort follows when there is no previous handler or
    // it comes back.
    if (previous) previous();
    std::abort();
}

void InstallHook(DeviceCrashReportWrapper* wrapper) {
    EngineLogHook& hook = Hook();
    // Held across both installs: a line that reaches the new sink on another thread waits here
    // until the previous sink is stored, so it is not sent to an empty one.
    std::lock_guard lock(hook.mutex);
    hook.active = wrapper;
    // The sink and the terminate handler go in once per process; a later wrapper merely takes over
    // as the active one.
    if (hook.installed) return;
    hook.installed = true;
    hook.previousTerminate = std::set_terminate(OnTerminate);
    hook.previous = platform::engine::Debug::SetSink([](platform::engine::LogType type, std::string_view text) {
        EngineLogHook& self = Hook();
        platform::engine::LogSink previous;
        DeviceCrashReportWrapper* active = nullptr;
        {
            std::lock_guard inner(self.mutex);
            previous = self.previous;
            active = self.active;
        }
        if (previous) {
            previous(type, text);
        } else {
            const char* level = type == platform::engine::LogType::Error     ? "error"
                                : type == platform::engine::LogType::Warning ? "warning"
                                                                             : "info";
            std::fprintf(stderr, "[%s] %.*s\n", level, static_cast<int>(text.size()), text.data());
        }
        if (active && !insideHandler) {
            insideHandler = true;
            // Points at this call's own copy of the sink, so it has to be cleared before the copy
            // goes out of scope.
            forwardingSink = &previous;
            active->HandleLog(type, text, {});
            forwardingSink = nullptr;
            insideHandler = false;
        }
    });
}

void RemoveHook(DeviceCrashReportWrapper* wrapper) {
    EngineLogHook& hook = Hook();
    std::lock_guard lock(hook.mutex);
    // A wrapper detaches only itself, so one that goes away late does not cut off its successor.
    // The sink stays installed and keeps forwarding lines.
    if (hook.active == wrapper) hook.active = nullptr;
}

// Formats the present local time, for example "09:05:07" for "%H:%M:%S". localtime_r fills a
// caller's buffer, which matters because this runs on the start thread while others may convert
// times too.
std::string LocalText(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::array<char, 64> text{};
    std::strftime(text.data(), text.size(), format, &local);
    return text.data();
}

}  // namespace

// Asked afresh at each use, so a changed remote switch counts from the next call. Before the
// remote configuration is up, or when the entry is absent or unreadable, the defaults apply.
CrashReportWrapperConfig CrashReportWrapperConfig::Current() {
    if (!RemoteConfig::Initialized()) return {};
    try {
        const auto config = RemoteConfig::Get<CrashReportWrapperConfig>("CrashReportWrapper");
        return config ? *config : CrashReportWrapperConfig{};
    } catch (const std::exception& error) {
        Logger::LogWarning("[CrashReports] The remote switches are unreadable ({0}); the defaults hold", error.what());
        return {};
    }
}

// Subscribed here, so that the consent event, made first, outlives the wrapper.
DeviceCrashReportWrapper::DeviceCrashReportWrapper()
    : _consentSubscription(Oxbel::Modules::GDPRHelper::OnConsentResolvedAction().Subscribe([this](auto status) {
          if (status == Oxbel::Modules::GDPRHelper::GDPRConsentStatus::ConsentNotGranted) OnConsentRefused();
      })) {}

DeviceCrashReportWrapper::~DeviceCrashReportWrapper() {
    // The start thread uses this object and may still install the hook, so it is joined before the
    // hook is removed and before the members go.
    WaitForStart();
    RemoveHook(this);
    Oxbel::Modules::GDPRHelper::OnConsentResolvedAction().Unsubscribe(_consentSubscription);
}

void DeviceCrashReportWrapper::InitializeCrashReports() {
    // Nothing is collected before the consent is known: the consent module starts first.
    Oxbel::Modules::GDPRHelper::Initialize();
    std::lock_guard lock(_lock);
    // One start per wrapper. An exception from the consent start above leaves before the flag is
    // set, so a later call can try again.
    if (_initializing) return;
    _initializing = true;
    // Read here: the consent facade lives on the main thread.
    const bool collect = Oxbel::Modules::GDPRHelper::Initialized() && !Oxbel::Modules::GDPRHelper::ConsentRefused();
    _startThread = std::thread([this, collect] {
        const std::string status = AndroidBridge::AsString(AndroidBridge::Call(CrashReports, "CheckDependencies"));
        OnDependencyCheck(status, collect);
    });
}

void DeviceCrashReportWrapper::OnDependencyCheck(const std::string& status, bool collect) {
    if (status != "available") {
        // An empty status is logged as "unavailable"; any status other than "available" ends the
        // start for good.
        Logger::LogError("[CrashReports] Dependency error: {0}", status.empty() ? std::string("unavailable") : status);
        std::lock_guard lock(_lock);
        _failed = true;
        _savedActions.clear();
        return;
    }
    {
        std::lock_guard lock(_lock);
        // A refusal may also have arrived while the dependency check ran; either way the flag
        // makes later calls drop.
        if (!collect || _refused) {
            _refused = true;
            _savedActions.clear();
        }
    }
    if (Refused()) {
        AndroidBridge::Call(CrashReports, "SetCollectionEnabled", {false});
        return;
    }
    InstallHook(this);
    AndroidBridge::Call(CrashReports, "SetCollectionEnabled", {true});
    // Calls made meanwhile join the list; the flag is set only once it is empty, so every held
    // call runs once, in order, before any later one.
    std::unique_lock lock(_lock);
    while (!_savedActions.empty()) {
        std::deque<Action> actions = std::move(_savedActions);
        // A moved-from deque has an unspecified content, so it is cleared explicitly before new
        // calls join it.
        _savedActions.clear();
        // The held calls run unlocked: other threads can go on queueing, and an error line logged
        // by a call would reach HandleLog, which takes _lock.
        lock.unlock();
        for (auto& action : actions) action();
        lock.lock();
    }
    _ready = true;
    lock.unlock();
    AndroidBridge::Call(CrashReports, "SetCustomKey", {std::string("StartSessionDate"), LocalText("%A, %d %B %Y")});
    AndroidBridge::Call(CrashReports, "SetCustomKey", {std::string("StartSessionTime"), LocalText("%H:%M:%S")});
}

void DeviceCrashReportWrapper::OnConsentRefused() {
    bool started = false;
    {
        std::lock_guard lock(_lock);
        // Nothing resets _refused, so a refusal holds for the wrapper's life and a repeated one
        // ends here.
        if (_refused) return;
        _refused = true;
        _savedActions.clear();
        started = _ready;
    }
    RemoveHook(this);
    if (started) AndroidBridge::Call(CrashReports, "SetCollectionEnabled", {false});
}

bool DeviceCrashReportWrapper::Refused() const {
    std::lock_guard lock(_lock);
    return _refused;
}

// Drops the call after a failure or refusal, holds it before readiness, and otherwise runs it on
// the caller's thread outside the lock. With 256 calls held, the next one pushes out the oldest.
void DeviceCrashReportWrapper::RunWhenReady(Action action) {
    {
        std::lock_guard lock(_lock);
        if (_failed || _refused) return;
        if (!_ready) {
            if (_savedActions.size() >= MaxHeldCalls) _savedActions.pop_front();
            _savedActions.push_back(std::move(action));
            return;
        }
    }
    action();
}

void DeviceCrashReportWrapper::SetPlayerId(std::string_view publicId) {
    // The text is copied into the action, since a view could dangle by the time a held call is
    // replayed.
    RunWhenReady([id = std::string(publicId)] {
        AndroidBridge::Call(CrashReports, "SetUserId", {id});
        AndroidBridge::Call(CrashReports, "SetCustomKey", {std::string("PublicId"), id});
        AndroidBridge::Call(CrashReports, "SetAnalyticsUserId", {id});
    });
}

void DeviceCrashReportWrapper::SetCrashReportKeyValue(std::string_view key, std::string_view value) {
    RunWhenReady([key = std::string(key), value = std::string(value)] { AndroidBridge::Call(CrashReports, "SetCustomKey", {key, value}); });
}

void DeviceCrashReportWrapper::Log(std::string_view message) {
    // The switch is read when the line is logged, not when it is replayed.
    if (!CrashReportWrapperConfig::Current().EnableLogs) return;
    RunWhenReady([message = std::string(message)] { AndroidBridge::Call(CrashReports, "Log", {message}); });
}

void DeviceCrashReportWrapper::HandleLog(platform::engine::LogType type, std::string_view message, std::string_view stackTrace) {
    if (type != platform::engine::LogType::Error || Refused()) return;
    // Outside the hook, as from the terminate handler, these lines go through the engine log and
    // re-enter the hook; the flag makes it forward them without recording them again. Restoring
    // the old value keeps the guard up when the hook itself made the call.
    const bool wasInside = insideHandler;
    insideHandler = true;
    WritePlatformError(std::string(Tag) + "Recording exception: " + std::string(message));
    WritePlatformError(std::string(Tag) + "Exception stack trace: " + std::string(stackTrace));
    insideHandler = wasInside;
    AndroidBridge::Call(CrashReports, "Log", {std::string(message) + "\n" + std::string(stackTrace)});
}

void DeviceCrashReportWrapper::HandleUnhandledException(std::string_view message, std::string_view stackTrace) {
    if (Refused()) return;
    HandleLog(platform::engine::LogType::Error, message, stackTrace);
    AndroidBridge::Call(CrashReports, "RecordException", {std::string(message)});
    if (CrashReportWrapperConfig::Current().EnableQuitOnNonFatal) platform::engine::Application::Quit();
}

bool DeviceCrashReportWrapper::Ready() const {
    std::lock_guard lock(_lock);
    // Stays true after a later refusal; the recording methods check Refused for themselves.
    return _ready;
}

void DeviceCrashReportWrapper::WaitForStart() {
    if (_startThread.joinable()) _startThread.join();
}

}  // namespace torvane
