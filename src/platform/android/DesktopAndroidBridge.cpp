/*
 * Answers the game's Android calls on the desktop by keeping small in-memory records and writing
 * them to files. CallStatic picks a handler by class name, and the handlers hand their disk work
 * to one background writer. Logs grow by batches of lines for each file, while state files are
 * rewritten whole through a temporary file and a rename. Timed notifications come back on the
 * writer's thread through Deliver, so _mutex guards the state that callers and the worker share.
 * The analytics questions about the install have answers only after Init.
 */
#include "platform/android/DesktopAndroidBridge.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <random>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/android/DeviceInfoRetriever.h"
#include "platform/engine/Debug.h"
#include "platform/engine/services/PreferenceStore.h"

namespace torvane::platform::android {

namespace {

using Json = nlohmann::ordered_json;

// A missing argument or one of another type reads as the default here and in the two helpers
// below, so handlers can index without checking the count first.
std::string Text(const AndroidArguments& arguments, std::size_t index) {
    return index < arguments.size() ? AndroidBridge::AsString(arguments[index]) : std::string();
}

std::int32_t Int(const AndroidArguments& arguments, std::size_t index) {
    return index < arguments.size() ? AndroidBridge::AsInt(arguments[index]) : 0;
}

HashMap Map(const AndroidArguments& arguments, std::size_t index) {
    if (index < arguments.size()) {
        if (const auto* map = std::get_if<HashMap>(&arguments[index])) return *map;
    }
    return {};
}

// Invariant ISO 8601 UTC text to the second, whatever the device's language.
std::string IsoText(DesktopAndroidBridge::Clock::time_point time) {
    const std::time_t seconds = DesktopAndroidBridge::Clock::to_time_t(time);
    std::tm utc{};
    // gmtime_r fills the caller's own struct, so the worker and calling threads can format times
    // at once.
    gmtime_r(&seconds, &utc);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text.data();
}

// Builds a random version 4 UUID from 16 bytes, with the generator seeded by two draws of the
// random device joined into 64 bits.
std::string NewUuid() {
    std::random_device device;
    std::mt19937_64 generator((static_cast<std::uint64_t>(device()) << 32) ^ device());
    std::array<unsigned char, 16> bytes{};
    for (auto& byte : bytes) byte = static_cast<unsigned char>(generator());
    // The high half of byte 6 becomes 4, the version, and the top two bits of byte 8 become 10,
    // the variant. For example 0xAB turns into 0x4B here, and 0xFF turns into 0xBF on the next
    // line.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give the usual groups of 8, 4, 4, 4 and 12 digits.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

// The map is sorted already; a sorted JSON object takes its entries without a linear search each.
nlohmann::json ToJson(const HashMap& map) {
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, value] : map) object.emplace(key, value);
    return object;
}

// The indent of -1 keeps the JSON on one line, which the line-by-line logs depend on. The replace
// handler puts a substitute character for invalid UTF-8, where the library's default would throw.
std::string Dump(const Json& json) { return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

// The text as Dump writes it: plain printable ASCII as it is, anything else through the JSON
// library (escapes, and invalid UTF-8 replaced).
void AppendJsonText(std::string& out, const std::string& text) {
    // Bytes from 0x80 up fail this test whether char is signed or not: as negative values they are
    // below 0x20, as positive ones they are above 0x7E. So "level_1" is copied as it stands, and a
    // text with a line break goes through Dump.
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; });
    if (!plain) {
        out += Dump(Json(text));
        return;
    }
    out += '"';
    out += text;
    out += '"';
}

// The comma goes before each entry but the first, so an empty map gives {} and no comma trails.
void AppendJsonObject(std::string& out, const HashMap& map) {
    out += '{';
    bool first = true;
    for (const auto& [key, value] : map) {
        if (!first) out += ',';
        first = false;
        AppendJsonText(out, key);
        out += ':';
        AppendJsonText(out, value);
    }
    out += '}';
}

// One analytics line, as Dump would write its JSON object (members in name order), without
// building the object: the largest events carry hundreds of parameters.
std::string AnalyticsLine(const std::string& time, const std::string& event, bool oneTime, const HashMap& headers,
                          const HashMap& parameters) {
    std::string line;
    // A size guess to save reallocations, not a limit: 2 headers and 8 parameters reserve 64 + 48
    // * 10 = 544 bytes, and a longer line still grows.
    line.reserve(64 + 48 * (headers.size() + parameters.size()));
    line += "{\"event\":";
    AppendJsonText(line, event);
    line += ",\"headers\":";
    AppendJsonObject(line, headers);
    line += oneTime ? ",\"oneTime\":true" : ",\"oneTime\":false";
    line += ",\"parameters\":";
    AppendJsonObject(line, parameters);
    line += ",\"time\":";
    AppendJsonText(line, time);
    line += '}';
    return line;
}

// The comparison is exact, so a region code in lower case, or an empty one, counts as outside the
// list.
bool InRegulatedCountry() {
    static constexpr std::array<std::string_view, 31> countries = {"AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE",
                                                                   "GR", "HU", "IE", "IT", "LV", "LT", "LU", "MT", "NL", "PL", "PT",
                                                                   "RO", "SK", "SI", "ES", "SE", "IS", "LI", "NO", "GB"};
    const std::string region = DeviceInfoRetriever::getRegionCode();
    for (const auto country : countries) {
        if (region == country) return true;
    }
    return false;
}

// A non-empty environment variable wins over the stored preference, so a run can be given a
// consent state without changing what is saved.
std::string ConsentSetting() {
    if (const char* value = std::getenv("TORVANE_CONSENT"); value && *value) return value;
    return engine::PreferenceStore::GetString(DesktopAndroidBridge::ConsentSettingKey);
}

}  // namespace

DesktopAndroidBridge::DesktopAndroidBridge(std::filesystem::path folder) : _folder(std::move(folder)) {}

DesktopAndroidBridge::~DesktopAndroidBridge() = default;

// No lock is taken here: Analytics, Notifications and CrashReports lock _mutex themselves, and it
// must not be held when they are called.
AndroidValue DesktopAndroidBridge::CallStatic(std::string_view className, std::string_view method, const AndroidArguments& arguments) {
    if (className == AndroidClasses::Analytics || className == AndroidClasses::AnalyticsInfoRetriever) return Analytics(method, arguments);
    if (className == AndroidClasses::Monitoring) return Monitoring(method, arguments);
    if (className == AndroidClasses::Notifications) return Notifications(method, arguments);
    if (className == AndroidClasses::Consent) return Consent(method);
    if (className == AndroidClasses::CrashReports) return CrashReports(method, arguments);
    if (className == AndroidClasses::Attribution) return Attribution(method, arguments);
    return {};
}

AndroidValue DesktopAndroidBridge::Analytics(std::string_view method, const AndroidArguments& arguments) {
    // A unique_lock because LogEvent lets go of it early; the other branches hold it to their
    // return.
    std::unique_lock lock(_mutex);
    if (method == "Init") {
        LoadInstallFacts();
        return {};
    }
    if (method == "LogEvent") {
        const bool oneTime = arguments.size() > 2 && AndroidBridge::AsBool(arguments[2]);
        // Before Init there is no record to check against, so a one-time event is then logged
        // without being remembered.
        if (oneTime && _install) {
            // The library keeps a one-time event the first time it is sent on this install only.
            if (!_install->oneTimeEvents.insert(Text(arguments, 0)).second) return {};
            // Saved with the event, not at exit, so the next start already knows it was sent.
            WriteInstallFacts();
        }
        // Only the copy is made here; the line is formed and written on the worker.
        auto line = [time = Clock::now(), event = Text(arguments, 0), parameters = Map(arguments, 1), oneTime, headers = _headers] {
            // The time and headers were captured at the call, so a delay on the worker or a later
            // header change does not alter this line.
            return AnalyticsLine(IsoText(time), event, oneTime, headers, parameters);
        };
        // The line owns its data by now, so other calls need not wait while it is queued.
        lock.unlock();
        AppendFormed(AnalyticsFile(), std::move(line));
        return {};
    }
    if (method == "AddHeaderModifier") {
        // Applies to events logged from here on; a second value for the same name replaces the
        // first.
        _headers[Text(arguments, 0)] = Text(arguments, 1);
        return {};
    }
    if (method == "getAdvertisingId") return std::string();
    // The answers below come from the install record. Until Init has made it they are nothing,
    // which AsInt reads as 0 and AsBool as false.
    if (!_install) return {};
    if (method == "IsFirstRun") return _install->firstRun;
    if (method == "GetActivationDate") return _install->activationDate;
    if (method == "IsReinstall") return false;
    if (method == "GetSessionCount") return _install->sessionCount;
    if (method == "GetFirstInstallId") return _install->firstInstallId;
    if (method == "GetFirstInstallAppVersion") return std::int32_t{0};
    return {};
}

// Reads the saved install record, fills in what is missing, counts this session and saves the
// result. It needs _mutex held. The facts are gathered in a local and moved into _install only
// when complete.
void DesktopAndroidBridge::LoadInstallFacts() {
    InstallFacts facts;
    std::ifstream stream(InstallFile(), std::ios::binary);
    if (stream) {
        // With exceptions turned off, broken JSON gives a discarded value, which is not an object
        // and so takes the warning branch.
        const Json json = Json::parse(stream, nullptr, false);
        if (json.is_object()) {
            facts.firstInstallId = json.value("firstInstallId", std::string());
            facts.activationDate = json.value("activationDate", std::string());
            facts.sessionCount = json.value("sessionCount", 0);
            if (const auto sent = json.find("oneTimeEvents"); sent != json.end() && sent->is_array()) {
                for (const auto& event : *sent) {
                    if (event.is_string()) facts.oneTimeEvents.insert(event.get<std::string>());
                }
            }
        } else {
            engine::Debug::LogWarning("[Analytics] " + InstallFile().string() + " is unreadable; the install starts anew");
        }
    }
    // Must come before the id is made on the next line, since a missing id is what marks a first
    // run. With no file, firstRun is true and the count goes from 0 to 1; the next start finds the
    // id, so firstRun is false and the count becomes 2.
    facts.firstRun = facts.firstInstallId.empty();
    if (facts.firstInstallId.empty()) facts.firstInstallId = NewUuid();
    if (facts.activationDate.empty()) facts.activationDate = IsoText(Clock::now());
    ++facts.sessionCount;
    _install = std::move(facts);
    WriteInstallFacts();
}

// Needs _mutex held and _install filled, as it reads the record without a check. The text is
// formed here, and only the disk write waits for the worker.
void DesktopAndroidBridge::WriteInstallFacts() {
    Json json;
    json["firstInstallId"] = _install->firstInstallId;
    json["activationDate"] = _install->activationDate;
    json["sessionCount"] = _install->sessionCount;
    json["oneTimeEvents"] = _install->oneTimeEvents;
    Replace(InstallFile(), Dump(json));
}

AndroidValue DesktopAndroidBridge::Monitoring(std::string_view method, const AndroidArguments& arguments) {
    if (method != "send") return {};
    Json json;
    json["name"] = Text(arguments, 0);
    json["parameters"] = ToJson(Map(arguments, 1));
    AppendLine(MonitoringFile(), Dump(json));
    return {};
}

// Changes the notification lists under the lock and then rewrites their file once at the end.
// Branches that change nothing return before that.
AndroidValue DesktopAndroidBridge::Notifications(std::string_view method, const AndroidArguments& arguments) {
    std::lock_guard lock(_mutex);
    if (method == "Init") return {};
    if (method == "Clear") {
        // The timed jobs stay in the writer; when their time comes, Deliver finds no matching id
        // and does nothing. Delivered notifications and sent pushes stay listed.
        _scheduled.clear();
    } else if (method == "EnablePush") {
        StringArray optOuts;
        if (arguments.size() > 1) {
            if (const auto* array = std::get_if<StringArray>(&arguments[1])) optOuts = *array;
        }
        // A later registration replaces both the user and the opt-outs of the earlier one.
        _push.emplace(Text(arguments, 0), std::move(optOuts));
    } else if (method == "SendPush") {
        _sentPushes.emplace_back(Text(arguments, 0), Text(arguments, 1));
    } else if (method == "DisplayLater" || method == "DisplayLaterWithUrlPicture" || method == "DisplayLaterWithLocalPicture") {
        Notification notification;
        notification.kind = std::string(method);
        notification.tag = Text(arguments, 0);
        notification.title = Text(arguments, 1);
        notification.message = Text(arguments, 2);
        // The picture comes after the delay at index 3. A call with only four arguments leaves it
        // empty, and it is then left out of the file.
        notification.picture = Text(arguments, 4);
        Schedule(std::move(notification), Int(arguments, 3));
    } else if (method == "DisplayLaterWithCustomNotification") {
        Notification notification;
        notification.kind = std::string(method);
        notification.customJson = Text(arguments, 0);
        const Json custom = Json::parse(notification.customJson, nullptr, false);
        std::int32_t delay = 0;
        if (custom.is_object()) {
            notification.tag = custom.value("tag", std::string());
            notification.title = custom.value("title", std::string());
            notification.message = custom.value("description", std::string());
            // A delay that is absent or not an integer stays 0, so the notification is due at
            // once.
            if (custom.contains("delayInSeconds") && custom["delayInSeconds"].is_number_integer())
                delay = custom["delayInSeconds"].get<std::int32_t>();
        } else {
            engine::Debug::LogWarning("[Notifications] A styled notification is not JSON and is dropped");
            return {};
        }
        Schedule(std::move(notification), delay);
    } else {
        return {};
    }
    WriteNotifications();
    return {};
}

// Lists a notification and sets a timed job for it. The caller holds _mutex, so even with no delay
// Deliver cannot look before the entry and its file write are in place.
void DesktopAndroidBridge::Schedule(Notification notification, std::int32_t delaySeconds) {
    notification.id = _nextNotificationId++;
    // A negative delay counts as zero: -5 is due now, not five seconds ago.
    notification.fireTime = Clock::now() + std::chrono::seconds(delaySeconds < 0 ? 0 : delaySeconds);
    // The id and time are copied out before the move below gives the notification away. The job
    // carries the id because tags may repeat.
    const std::uint64_t id = notification.id;
    const auto when = notification.fireTime;
    _scheduled.push_back(std::move(notification));
    _writer.PostAt(when, [this, id] { Deliver(id); });
}

// Runs on the writer's thread, so it takes _mutex itself, unlike Schedule.
void DesktopAndroidBridge::Deliver(std::uint64_t id) {
    std::lock_guard lock(_mutex);
    // A notification cleared before its time is no longer listed and does not show.
    for (auto it = _scheduled.begin(); it != _scheduled.end(); ++it) {
        if (it->id != id) continue;
        engine::Debug::Log("[Notifications] Shown: " + it->tag + " \"" + it->title + "\"");
        _delivered.push_back(std::move(*it));
        // Erasing invalidates the iterator, so the loop must end here. The entry was moved to
        // _delivered first.
        _scheduled.erase(it);
        WriteNotifications();
        return;
    }
}

// Writes the whole notification state from memory; callers hold _mutex. The three arrays are
// present even when empty, while push appears only after EnablePush.
void DesktopAndroidBridge::WriteNotifications() {
    const auto toJson = [](const Notification& notification) {
        Json json;
        json["kind"] = notification.kind;
        json["tag"] = notification.tag;
        json["title"] = notification.title;
        json["message"] = notification.message;
        if (!notification.picture.empty()) json["picture"] = notification.picture;
        if (!notification.customJson.empty()) json["custom"] = notification.customJson;
        json["fireUtc"] = IsoText(notification.fireTime);
        return json;
    };
    Json json;
    json["scheduled"] = Json::array();
    for (const auto& notification : _scheduled) json["scheduled"].push_back(toJson(notification));
    json["delivered"] = Json::array();
    for (const auto& notification : _delivered) json["delivered"].push_back(toJson(notification));
    if (_push) {
        json["push"]["userId"] = _push->first;
        json["push"]["optOuts"] = _push->second;
    }
    json["sentPushes"] = Json::array();
    // The JSON library turns a braced list of name and value pairs into an object, so each entry
    // has the members receiverId and message.
    for (const auto& [receiver, message] : _sentPushes) json["sentPushes"].push_back({{"receiverId", receiver}, {"message", message}});
    Replace(NotificationsFile(), json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
}

// Works out the consent status anew on each call from the region and the setting, so nothing is
// cached between calls.
AndroidValue DesktopAndroidBridge::Consent(std::string_view method) {
    if (method == "grantConsent") {
        engine::PreferenceStore::SetString(ConsentSettingKey, "granted");
        engine::PreferenceStore::Save();
        return {};
    }
    const std::string setting = ConsentSetting();
    const bool regulated = InRegulatedCountry();
    // The region gives the starting status and a recognised setting overrides it; any other text
    // leaves it alone. With no setting, region FR gives 0 and shouldAskForConsent is true. Once
    // the setting reads "granted" the status is 2 and the question is no longer asked. A region
    // off the list starts at 1.
    std::int32_t status = regulated ? 0 : 1;
    if (setting == "granted") status = 2;
    if (setting == "refused") status = 3;
    if (setting == "not-applicable") status = 1;
    if (setting == "unknown") status = 0;
    if (method == "getCurrentConsentStatus") return status;
    if (method == "shouldAskForConsent") return status == 0;
    if (method == "userIsInGDPRCountry") return regulated;
    return {};
}

AndroidValue DesktopAndroidBridge::CrashReports(std::string_view method, const AndroidArguments& arguments) {
    std::lock_guard lock(_mutex);
    if (method == "CheckDependencies") return std::string("available");
    if (method == "SetCollectionEnabled") {
        // A call with no argument, or one that is not a bool, turns collection off.
        _crash.collectionEnabled = !arguments.empty() && AndroidBridge::AsBool(arguments[0]);
    } else if (method == "SetUserId") {
        _crash.userId = Text(arguments, 0);
    } else if (method == "SetCustomKey") {
        _crash.keys[Text(arguments, 0)] = Text(arguments, 1);
    } else if (method == "Log") {
        // Oldest first, the latest kept, as a crash report carries them.
        _crash.breadcrumbs.push_back(Text(arguments, 0));
        while (_crash.breadcrumbs.size() > MaxBreadcrumbs) _crash.breadcrumbs.pop_front();
    } else if (method == "RecordException") {
        _crash.exceptions.push_back(Text(arguments, 0));
    } else {
        return {};
    }
    WriteCrashReport();
    return {};
}

// Called with _mutex held.
void DesktopAndroidBridge::WriteCrashReport() {
    // Formed on the worker from the report as it is then, so a burst of breadcrumbs costs one
    // rewrite.
    if (_crashWritePending) return;
    // Calls made while this is set only change _crash. Three Log calls before the worker gets here
    // make one write holding all three lines.
    _crashWritePending = true;
    _writer.Post([this] {
        std::string text;
        {
            std::lock_guard lock(_mutex);
            // Cleared under the same lock that covers reading the report, so a change made after
            // this snapshot posts a new write and is not lost.
            _crashWritePending = false;
            // With collection off the report stays in memory, and a file from an earlier write is
            // left as it is.
            if (!_crash.collectionEnabled) return;
            Json json;
            json["userId"] = _crash.userId;
            json["keys"] = Json::object();
            for (const auto& [key, value] : _crash.keys) json["keys"][key] = value;
            json["breadcrumbs"] = Json::array();
            for (const auto& line : _crash.breadcrumbs) json["breadcrumbs"].push_back(line);
            json["exceptions"] = _crash.exceptions;
            text = json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
        }
        std::error_code ignored;
        std::filesystem::create_directories(CrashReportFile().parent_path(), ignored);
        // Written beside the real file and renamed over it, so a reader does not meet a
        // half-written report. The inner block closes the stream before the rename. The lock is
        // already released, so callers do not wait for the disk.
        const auto temporary = CrashReportFile().string() + ".tmp";
        {
            std::ofstream stream(temporary, std::ios::trunc | std::ios::binary);
            stream << text << '\n';
        }
        std::filesystem::rename(temporary, CrashReportFile(), ignored);
    });
}

// Logs one line for each known call. For Start only the arguments at index 1 and 3 are recorded.
// An unknown method drops the object begun here and writes nothing.
AndroidValue DesktopAndroidBridge::Attribution(std::string_view method, const AndroidArguments& arguments) {
    Json json;
    json["time"] = IsoText(Clock::now());
    json["call"] = std::string(method);
    if (method == "Start") {
        json["environment"] = Text(arguments, 1);
        json["callbackParameters"] = ToJson(Map(arguments, 3));
    } else if (method == "TrackEvent") {
        json["eventToken"] = Text(arguments, 0);
    } else if (method == "AppWillOpen") {
        json["url"] = Text(arguments, 0);
    } else {
        return {};
    }
    AppendLine(AttributionFile(), Dump(json));
    return {};
}

// Wraps finished text as a function so that it shares the file's one queue with lines formed
// later, and their order holds.
void DesktopAndroidBridge::AppendLine(const std::filesystem::path& file, std::string line) {
    AppendFormed(file, [line = std::move(line)] { return line; });
}

// Queues a line for a file, with at most one batch job posted for the lines waiting. Five lines
// queued before the worker is free cost one job and one opening of the file. The function runs
// later on the worker, so it must own what it uses.
void DesktopAndroidBridge::AppendFormed(const std::filesystem::path& file, std::function<std::string()> line) {
    bool first = false;
    {
        std::lock_guard lock(_appendMutex);
        auto& waiting = _appends[file];
        // Read before the push and under the lock, so of several callers just the one that found
        // the queue empty posts the batch.
        first = waiting.empty();
        waiting.push_back(std::move(line));
    }
    if (first) _writer.Post([this, file] { WriteBatch(file); });
}

void DesktopAndroidBridge::WriteBatch(const std::filesystem::path& file) {
    std::vector<std::function<std::string()>> lines;
    {
        std::lock_guard lock(_appendMutex);
        // Taking the lines leaves the queue empty, so the next append posts a new batch. They are
        // formed after the lock is released, so callers can go on queueing meanwhile.
        lines.swap(_appends[file]);
    }
    if (lines.empty()) return;
    std::string text;
    for (const auto& line : lines) {
        text += line();
        text += '\n';
    }
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    std::ofstream stream(file, std::ios::app | std::ios::binary);
    stream << text;
    if (!stream) engine::Debug::LogWarning("[Android] Cannot write " + file.string());
}

// Queues a rewrite of the whole file with the text as it is at the call. Jobs run in posting
// order, so the last text posted is the one that stays.
void DesktopAndroidBridge::Replace(const std::filesystem::path& file, std::string text) {
    _writer.Post([file, text = std::move(text)] {
        std::error_code ignored;
        std::filesystem::create_directories(file.parent_path(), ignored);
        const auto temporary = file.string() + ".tmp";
        {
            std::ofstream stream(temporary, std::ios::trunc | std::ios::binary);
            stream << text << '\n';
            if (!stream) {
                engine::Debug::LogWarning("[Android] Cannot write " + file.string());
                // Leaving before the rename keeps the previous file in place when the stream
                // reports a failure.
                return;
            }
        }
        std::filesystem::rename(temporary, file, ignored);
    });
}

}  // namespace torvane::platform::android
