/*
 * Downloads the configuration document, keeps its text in memory and in the preference store, and
 * turns root members into typed objects on request. Start, a late enough resume and ForceUpdate
 * lead to Download, whose answer goes through OnDownloadCompleted to UpdateLocalConfig, which
 * replaces the text, empties the object cache and raises Changed. GetErased reads from that cache
 * first and parses the text on a miss. The static functions work on the one module object held in
 * State(), which Initialize can replace.
 */
#include "config/remote/RemoteConfig.h"

#include <chrono>

#include "config/remote/RemoteConfigData.h"
#include "foundation/identity/BuildInfo.h"
#include "foundation/identity/DeviceInfo.h"
#include "foundation/identity/Region.h"
#include "foundation/time/AppDateTime.h"
#include "platform/android/Monitor.h"
#include "platform/engine/Debug.h"
#include "platform/engine/services/PreferenceStore.h"

namespace torvane {

using platform::engine::Debug;
using platform::engine::PreferenceStore;

SharedEvent RemoteConfig::DownloadFinished;
SharedEvent RemoteConfig::DownloadStarted;
SharedEvent RemoteConfig::DownloadFailed;
SharedEvent RemoteConfig::Changed;
SharedEvent RemoteConfig::ConfigUnchanged;

namespace {

// The clock, the install facts source and the two flags sit beside the module object, so they
// survive its replacement.
struct ModuleState {
    std::unique_ptr<RemoteConfig> instance;
    bool initialized = false;
    bool reportedNoAccess = false;
    RemoteConfig::RealTimeClock clock;
    RemoteConfig::InstallFactsSource installFacts;
};

ModuleState& State() {
    static ModuleState state;
    return state;
}

double RealTimeSinceStartup() {
    // Without an injected clock, seconds count from the first call of this function, when this
    // static is set.
    static const auto start = std::chrono::steady_clock::now();
    if (State().clock) return State().clock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

const platform::android::Monitor& MonitorChannel() {
    static const platform::android::Monitor monitor("RemoteConfig");
    return monitor;
}

void PinnedGet(const std::string& url, const std::string& path, const std::string& login, const std::string& password,
               RemoteConfig::Completion completion, const MultiValueCollection& query) {
    Oxbel::Modules::SecureNetworking::Get(
        url, path, login, password,
        [completion = std::move(completion)](const std::optional<Oxbel::Modules::SecureNetworking::Response>& response) {
            if (response) {
                completion(response->IsSuccess(), response->DataAsText());
            } else {
                // No response at all counts as a failure, which keeps it apart from a successful
                // but empty answer.
                completion(false, "");
            }
        },
        query);
}

// Groups values by key and keeps keys in order of first use: adding a=1, b=2, a=3 gives a with {1,
// 3}, then b with {2}.
void Append(MultiValueCollection& collection, const std::string& key, const std::string& value) {
    for (auto& [name, values] : collection) {
        if (name == key) {
            values.push_back(value);
            return;
        }
    }
    collection.push_back({key, {value}});
}

}  // namespace

void RemoteConfig::Initialize(HTTPClientGet clientGet) {
    auto& state = State();
    if (state.initialized) {
        Debug::Log("RemoteConfig lib is already initialized");
        return;
    }
    // A given getter starts a fresh module object; custom parameters registered on an earlier one
    // go with it, so register them afterwards. Without a getter, an object already made by
    // Instance() is kept.
    if (clientGet) {
        state.instance = std::make_unique<RemoteConfig>();
        state.instance->httpClientGet = std::move(clientGet);
    }
    if (!state.instance) state.instance = std::make_unique<RemoteConfig>();
    if (!state.instance->httpClientGet) state.instance->httpClientGet = &PinnedGet;
    state.initialized = true;
}

bool RemoteConfig::Initialized() { return State().initialized; }
// Passing false lets the next Initialize run its steps again; the module object itself is left in
// place.
void RemoteConfig::SetInitialized(bool initialized) { State().initialized = initialized; }

RemoteConfig& RemoteConfig::Instance() {
    auto& state = State();
    if (!state.instance) state.instance = std::make_unique<RemoteConfig>();
    return *state.instance;
}

void RemoteConfig::SetRealTimeClock(RealTimeClock clock) { State().clock = std::move(clock); }
void RemoteConfig::SetInstallFactsSource(InstallFactsSource source) { State().installFacts = std::move(source); }

std::optional<bool> RemoteConfig::LastDownloadResult() { return Instance()._lastDownloadResult; }
bool RemoteConfig::Downloading() { return Instance()._downloading; }

const std::string& RemoteConfig::Document() {
    // Empty text doubles as "not loaded yet", so an empty document is looked up in the store on
    // each call.
    if (_dataCached.empty()) _dataCached = PreferenceStore::GetString(PrefsKeyCacheData);
    return _dataCached;
}

void RemoteConfig::SetDocument(const std::string& text) {
    // The store and the memory copy must change together: if just the memory copy were emptied,
    // Document() would load the old text again.
    PreferenceStore::SetString(PrefsKeyCacheData, text);
    PreferenceStore::Save();
    _dataCached = text;
}

void RemoteConfig::Start() { Download(); }

void RemoteConfig::OnApplicationPause(bool paused) {
    if (paused) return;
    // The age counts from the start of the last download, not its end. With a start at 100 s, a
    // resume at 760 s gives exactly 660 and does nothing, while one at 761 s downloads.
    if (RealTimeSinceStartup() - _downloadTime > ExpireTime) Download();
}

void RemoteConfig::Download() {
    if (_downloading) return;
    const auto access = RemoteConfigData::Access();
    if (!access.HasProductionAccess()) {
        // Nothing can be fetched: the cached (or empty) document stays in use.
        if (!State().reportedNoAccess) {
            Debug::LogWarning("RemoteConfig: no service address or credentials are set; the cached configuration stays in use");
            State().reportedNoAccess = true;
        }
        // This path raises DownloadFailed without a DownloadStarted before it and leaves
        // _downloadTime alone, so a refused attempt does not postpone the next one on resume.
        _lastDownloadResult = false;
        DownloadFailed.Raise();
        return;
    }
    // Set before the event and the request, so a handler that calls Download returns at the guard,
    // and a getter that answers at once finds the flag ready to be cleared.
    _downloading = true;
    _downloadTime = RealTimeSinceStartup();
    const auto query = GetQueryParameters();
    const DateTime started = Oxbel::AppDateTime::UtcNow();
    DownloadStarted.Raise();
    if (!httpClientGet) httpClientGet = &PinnedGet;
    RemoteConfig* self = this;
    auto completion = [self, started](bool success, const std::string& text) {
        // A module object replaced meanwhile no longer takes answers.
        if (State().instance.get() == self) self->OnDownloadCompleted(success, text, started);
    };
    try {
        httpClientGet(access.productionUrl, "/config", access.productionUserName, access.productionPassword, completion, query);
    } catch (const std::exception& error) {
        // A throwing getter becomes a failed download; otherwise _downloading would stay true and
        // later calls would return at the guard.
        completion(false, error.what());
    }
}

void RemoteConfig::OnDownloadCompleted(bool success, const std::string& text, DateTime started) {
    // Cleared first, because the repeat below calls Download, which returns at once while the flag
    // is set.
    _downloading = false;
    // ForceUpdate asked for a repeat while this request was running: its answer is dropped without
    // touching the document or the last result, though it is still logged below.
    if (_downloadAgain) {
        _downloadAgain = false;
        Download();
    } else if (success && text.empty()) {
        // An empty answer carries no document; the cached one stays.
        _lastDownloadResult = true;
        ConfigUnchanged.Raise();
        DownloadFinished.Raise();
    } else if (success) {
        _lastDownloadResult = true;
        UpdateLocalConfig(text);
        DownloadFinished.Raise();
    } else {
        _lastDownloadResult = false;
        DownloadFailed.Raise();
    }
    platform::android::MonitorParameters parameters{{"success", success ? "True" : "False"}};
    if (!success) parameters["response"] = text;
    // Measured after the branches above, so the duration includes the time spent in event
    // handlers, not just the request.
    const auto elapsed = Oxbel::AppDateTime::UtcNow() - started;
    parameters["duration"] = std::to_string(elapsed.Ticks() / TimeSpan::TicksPerMillisecond);
    MonitorChannel().LogEvent("download", parameters);
}

void RemoteConfig::UpdateLocalConfig(const std::string& newConfig) {
    auto& self = Instance();
    // The comparison is on exact text, so a document that differs merely in spacing counts as
    // changed.
    if (newConfig != self.Document()) {
        self.SetDocument(newConfig);
        // Emptied before Changed is raised, so a handler that calls Get reads from the new
        // document instead of receiving an old object.
        self._objectCache.clear();
        Changed.Raise();
    } else {
        ConfigUnchanged.Raise();
    }
}

void RemoteConfig::ForceUpdate() {
    auto& self = Instance();
    // With a request in flight, the Download call below returns at the guard and the repeat starts
    // from OnDownloadCompleted.
    if (self._downloading) self._downloadAgain = true;
    // No Changed is raised here, and reads return defaults until an answer arrives. Since the text
    // is now empty, a non-empty answer then counts as a change even if it equals the earlier
    // document.
    self.SetDocument("");
    self._objectCache.clear();
    self.Download();
}

void RemoteConfig::AddCustomParameters(std::shared_ptr<const MultiValueCollection> collection) {
    if (!collection || collection->empty()) return;
    auto& list = Instance()._customParametersList;
    for (const auto& registered : list) {
        if (registered == collection) return;
    }
    list.push_back(std::move(collection));
}

MultiValueCollection RemoteConfig::GetQueryParameters() {
    // Without a source the facts are blank: the three identifiers go out empty and fresh_install
    // is "False".
    const auto facts = State().installFacts ? State().installFacts() : InstallFacts{};
    const auto& build = Oxbel::BuildInfo::Instance();
    MultiValueCollection query;
    Append(query, "region", Oxbel::Region::Id());
    Append(query, "language", Oxbel::Region::Locale());
    Append(query, "os_v", Oxbel::DeviceInfo::SystemVersion());
    Append(query, "device_type", Oxbel::DeviceInfo::Model());
    Append(query, "adid", facts.adId);
    Append(query, "activation_date", facts.activationDate);
    Append(query, "fiu", facts.firstInstallId);
    Append(query, "fresh_install", facts.isFirstSession ? "True" : "False");
    Append(query, "platform", "android");
    Append(query, "build_n", build.BuildNumber());
    Append(query, "lib_v", std::string(ApiVersion));
    Append(query, "game_v", build.AppVersion());
    Append(query, "bundle_id", build.Data() ? build.Data()->iPhoneBundleIdentifier : std::string());
    // Custom values come last and add to a built-in key instead of replacing it: a custom
    // platform=test yields platform with {android, test}.
    for (const auto& collection : Instance()._customParametersList) {
        for (const auto& [key, values] : *collection) {
            for (const auto& value : values) Append(query, key, value);
        }
    }
    return query;
}

std::shared_ptr<void> RemoteConfig::GetErased(const std::string& rootElement, std::type_index type, std::shared_ptr<void> defaultValue,
                                              const MakeDefault& makeDefault, const Reader& read) {
    auto& self = Instance();
    // The type must match as well as the name, because Get casts the erased pointer back to T
    // unchecked. Asking for the same root as another type reads it again and replaces the entry.
    if (const auto cached = self._objectCache.find(rootElement); cached != self._objectCache.end() && cached->second.type == type) {
        return cached->second.value;
    }
    if (!defaultValue) defaultValue = makeDefault();
    const std::string& document = self.Document();
    // Returned without caching, so while the document is empty, two calls without a default yield
    // two separate objects.
    if (document.empty()) return defaultValue;

    std::shared_ptr<void> value;
    try {
        const auto json = Json::parse(document);
        if (json.is_object()) {
            if (const auto root = json.find(rootElement); root != json.end()) value = read(*root);
        }
    } catch (const std::exception&) {
        // Covers both malformed text and a reader that throws. A document that parses but is not
        // an object, or lacks the root, falls back to the default without this event.
        MonitorChannel().LogEvent("failToDeserializeResponse", {{"response", document}});
        value.reset();
    }
    auto result = value ? value : defaultValue;
    // The default is cached too. If the root is missing, Get with default a and then with default
    // b returns a both times, until the cache is emptied. Callers share the cached object, so a
    // change made through one pointer is seen by the others.
    self._objectCache.insert_or_assign(rootElement, CachedObject{type, result});
    return result;
}

}  // namespace torvane
