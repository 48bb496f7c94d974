/*
 * Announces one server in etcd and follows the others, through etcd's JSON gateway over HTTP.
 * Start puts the server's key under a lease, reads the whole key range once, then runs two
 * threads: one renews the lease and syncs at an interval, the other alternates a full sync with a
 * watch from the next revision. Every change reaches the listener through ApplyPut or ApplyDelete
 * with _eventMutex held, so its calls never overlap, while _stateMutex guards only the map. Stop
 * joins both threads before it revokes the lease.
 */
#include "platform/lumora/cluster/EtcdDiscovery.h"

#include <curl/curl.h>
#include <openssl/evp.h>

#include <chrono>

#include "platform/engine/Debug.h"

namespace NLumora {

using torvane::platform::engine::Debug;

namespace {

// Limits a whole request in Call, but only the connecting in Watch, whose answer is meant to stay
// open.
constexpr long RequestTimeoutMs = 2000;
// Keeps WatchLoop from spinning when etcd refuses at once or a watch ends straight away.
constexpr auto WatchRetryDelay = std::chrono::milliseconds(300);

std::string Base64(const std::string& text) {
    // Each group of 3 bytes, the last one perhaps incomplete, becomes 4 characters: 5 bytes give 4
    // * ((5 + 2) / 3) = 8. EVP_EncodeBlock also writes a closing NUL, which falls on the string's
    // own terminator.
    std::string out(4 * ((text.size() + 2) / 3), '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), reinterpret_cast<const unsigned char*>(text.data()),
                                       static_cast<int>(text.size()));
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::string FromBase64(const std::string& text) {
    // Padded Base64 comes in groups of four. Bad input gives an empty string, which ServerFromKey
    // and ParseServer both turn down.
    if (text.empty() || text.size() % 4 != 0) return {};
    std::string out(3 * text.size() / 4, '\0');
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()), reinterpret_cast<const unsigned char*>(text.data()),
                                       static_cast<int>(text.size()));
    if (length < 0) return {};
    // EVP_DecodeBlock counts padding as decoded zero bytes, so they are cut off here: "QQ=="
    // decodes to 3 bytes, less 2 for the padding, which leaves "A".
    std::size_t padding = 0;
    for (auto it = text.rbegin(); it != text.rend() && *it == '='; ++it) ++padding;
    out.resize(static_cast<std::size_t>(length) - padding);
    return out;
}

// The key just past every key that starts with the prefix, as etcd's ranges want it.
std::string PrefixEnd(std::string prefix) {
    // Raises the last byte that can still grow and drops what follows: "servers/" becomes
    // "servers0", since '0' comes right after '/'. The byte is handled as unsigned because a plain
    // char may be signed and would then compare wrongly with 0xff.
    while (!prefix.empty()) {
        auto& last = reinterpret_cast<unsigned char&>(prefix.back());
        if (last < 0xff) {
            ++last;
            return prefix;
        }
        prefix.pop_back();
    }
    // With no byte left to raise, a single zero byte as range end means to etcd: every key from
    // the start key on.
    return std::string(1, '\0');
}

// curl takes a return value other than the number of bytes offered as a failure and ends the
// transfer.
std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

std::optional<Server> ParseServer(const std::string& text) {
    const auto json = nlohmann::json::parse(text, nullptr, false);
    // Presence is tested before each access, since operator[] on a const JSON object must not be
    // given a missing key.
    if (!json.is_object() || !json.contains("id") || !json["id"].is_string() || !json.contains("type") || !json["type"].is_string()) {
        return std::nullopt;
    }
    Server server;
    server.id = json["id"].get<std::string>();
    server.type = json["type"].get<std::string>();
    // The remaining fields are optional: one that is absent or of another type keeps the default
    // from Server, such as "{}" for the metadata.
    if (json.contains("metadata") && json["metadata"].is_string()) server.metadata = json["metadata"].get<std::string>();
    if (json.contains("hostname") && json["hostname"].is_string()) server.hostname = json["hostname"].get<std::string>();
    if (json.contains("frontend") && json["frontend"].is_number_integer()) server.frontend = json["frontend"].get<int>();
    return server;
}

std::string ServerJson(const Server& server) {
    return nlohmann::json{{"id", server.id},
                          {"type", server.type},
                          {"metadata", server.metadata},
                          {"hostname", server.hostname},
                          {"frontend", server.frontend}}
        .dump();
}

}  // namespace

EtcdDiscovery::EtcdDiscovery(SDConfig config, Server self, Listener listener)
    : _config(std::move(config)), _self(std::move(self)), _listener(std::move(listener)) {
    // curl's global setup must run once before any handle is made, however many discovery objects
    // are created.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::size_t start = 0;
    // Splits the list at commas and trims spaces around each piece and slashes at its end, because
    // the paths appended later begin with one. Empty pieces, as after a trailing comma, are
    // dropped.
    while (start <= _config.endpoints.size()) {
        const auto comma = _config.endpoints.find(',', start);
        std::string endpoint = _config.endpoints.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        while (!endpoint.empty() && (endpoint.back() == '/' || endpoint.back() == ' ')) endpoint.pop_back();
        while (!endpoint.empty() && endpoint.front() == ' ') endpoint.erase(endpoint.begin());
        if (!endpoint.empty()) _endpoints.push_back(endpoint);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // Text that isn't a JSON array leaves the filter set empty, and Wanted then accepts every
    // type.
    const auto filters = nlohmann::json::parse(_config.serverTypeFiltersStr, nullptr, false);
    if (filters.is_array()) {
        for (const auto& type : filters) {
            if (type.is_string()) _typeFilters.insert(type.get<std::string>());
        }
    }
    _serversPrefix = _config.etcdPrefix + "servers/";
}

// The threads use this object's members, so they must have ended before those are destroyed.
EtcdDiscovery::~EtcdDiscovery() { Stop(); }

// With the prefix "demo/", type "metagame" and id "a1" this gives "demo/servers/metagame/a1";
// ServerFromKey takes it apart again.
std::string EtcdDiscovery::KeyOf(const Server& server) const { return _serversPrefix + server.type + "/" + server.id; }

std::vector<Server> EtcdDiscovery::KnownServers() const {
    std::lock_guard lock(_stateMutex);
    std::vector<Server> servers;
    for (const auto& [key, server] : _known) servers.push_back(server);
    return servers;
}

// Registers before syncing, so the first list can already contain this server. That sync runs on
// the calling thread, so the listener may be called before Start returns. If it fails, the lease
// is already held and Stop gives it back.
bool EtcdDiscovery::Start(std::string& error) {
    if (_endpoints.empty()) {
        error = "no etcd endpoint in \"" + _config.endpoints + "\"";
        return false;
    }
    if (!Register(error)) return false;
    if (Sync() < 0) {
        error = "the server list could not be read from etcd";
        return false;
    }
    _heartbeat = std::thread([this] { HeartbeatLoop(); });
    _watcher = std::thread([this] { WatchLoop(); });
    return true;
}

// Only the first call does the work; a later one returns at once, even while the first is still
// joining. Must not run on the listener's own call from a worker thread, which would then join
// itself.
void EtcdDiscovery::Stop() {
    if (_stopping.exchange(true)) return;
    _wake.notify_all();
    // The threads don't exist when Start failed or was never called, hence the joinable checks.
    // Joining comes before reading the lease id because the heartbeat thread may still replace it
    // by registering again.
    if (_heartbeat.joinable()) _heartbeat.join();
    if (_watcher.joinable()) _watcher.join();
    std::string leaseId;
    {
        std::lock_guard lock(_leaseMutex);
        leaseId = _leaseId;
    }
    // Revoking the lease deletes the key attached to it, so other nodes see this server go now and
    // not when the time-to-live runs out. Call is used directly: one pass over the endpoints, with
    // no retries to hold up the shutdown.
    if (!leaseId.empty()) {
        std::string error;
        Call("/v3/lease/revoke", {{"ID", leaseId}}, error);
    }
}

// Posts the body to each endpoint in turn and returns the first usable answer. After a failure
// everywhere, `error` describes the last endpoint that reported one.
std::optional<nlohmann::json> EtcdDiscovery::Call(const std::string& path, const nlohmann::json& body, std::string& error) const {
    const std::string payload = body.dump();
    for (const auto& endpoint : _endpoints) {
        CURL* curl = curl_easy_init();
        if (curl == nullptr) continue;
        std::string answer;
        const std::string url = endpoint + path;
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        // Keeps curl from using signals for its time-outs, which would not suit a process with
        // several threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, RequestTimeoutMs);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, payload.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(payload.size()));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
        const CURLcode code = curl_easy_perform(curl);
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_cleanup(curl);
        if (code != CURLE_OK) {
            error = url + ": " + curl_easy_strerror(code);
            continue;
        }
        auto json = nlohmann::json::parse(answer, nullptr, false);
        if (status != 200 || !json.is_object()) {
            error = url + " answered " + std::to_string(status) + ": " + answer.substr(0, 200);
            continue;
        }
        // The gateway wraps answers of streaming calls, such as the lease keep-alive, in "result";
        // unwrapping lets callers read both kinds alike.
        if (json.contains("result") && json["result"].is_object()) json = json["result"];
        return json;
    }
    return std::nullopt;
}

std::optional<nlohmann::json> EtcdDiscovery::CallWithRetries(const std::string& path, const nlohmann::json& body,
                                                             std::string& error) const {
    // The first try is not a retry: maxNumberOfRetries = 2 allows 3 passes, each over every
    // endpoint. A negative setting still gives one pass, and a stop request ends the loop after
    // the current one.
    for (int attempt = 0; attempt <= std::max(0, _config.maxNumberOfRetries); ++attempt) {
        if (auto answer = Call(path, body, error)) return answer;
        if (_stopping) break;
    }
    return std::nullopt;
}

// Used by Start and again by the heartbeat when the lease is lost. Each call takes a new lease,
// and _leaseId changes only once the key has been written under it.
bool EtcdDiscovery::Register(std::string& error) {
    const auto grant = CallWithRetries("/v3/lease/grant", {{"TTL", std::to_string(_config.heartbeatTTLSec)}}, error);
    if (!grant || !grant->contains("ID")) {
        if (grant) error = "etcd granted no lease: " + grant->dump();
        return false;
    }
    // The gateway writes 64-bit integers as strings; a plain number is accepted too and turned
    // into its text.
    const std::string leaseId = (*grant)["ID"].is_string() ? (*grant)["ID"].get<std::string>() : (*grant)["ID"].dump();
    const auto put =
        CallWithRetries("/v3/kv/put", {{"key", Base64(KeyOf(_self))}, {"value", Base64(ServerJson(_self))}, {"lease", leaseId}}, error);
    if (!put) return false;
    std::lock_guard lock(_leaseMutex);
    _leaseId = leaseId;
    return true;
}

// False means either that etcd no longer knows the lease or that it could not be reached;
// HeartbeatLoop answers both by registering anew. The id is copied so that _leaseMutex isn't held
// during the request.
bool EtcdDiscovery::KeepAlive() {
    std::string leaseId;
    {
        std::lock_guard lock(_leaseMutex);
        leaseId = _leaseId;
    }
    std::string error;
    const auto answer = CallWithRetries("/v3/lease/keepalive", {{"ID", leaseId}}, error);
    // A lease etcd no longer knows comes back without a time-to-live.
    const bool alive = answer && answer->contains("TTL") && (*answer)["TTL"] != "0" && (*answer)["TTL"] != 0;
    if (alive && _config.logHeartbeat) Debug::Log("lumora: heartbeat of " + _self.id);
    return alive;
}

std::optional<Server> EtcdDiscovery::ServerFromKey(const std::string& key) const {
    if (key.rfind(_serversPrefix, 0) != 0) return std::nullopt;
    const std::string rest = key.substr(_serversPrefix.size());
    const auto slash = rest.find('/');
    // Needs a type and an id that are both non-empty. The split is at the first slash, so any
    // further slash belongs to the id.
    if (slash == std::string::npos || slash == 0 || slash + 1 >= rest.size()) return std::nullopt;
    Server server;
    server.type = rest.substr(0, slash);
    server.id = rest.substr(slash + 1);
    return server;
}

bool EtcdDiscovery::Wanted(const std::string& type) const { return _typeFilters.empty() || _typeFilters.count(type) > 0; }

// Unexpected JSON, such as a revision that isn't a number, can throw in SyncServers. Caught here,
// it becomes -1 like any failed sync; escaping from a worker thread it would end the process.
std::int64_t EtcdDiscovery::Sync() {
    try {
        return SyncServers();
    } catch (const std::exception& error) {
        Debug::LogWarning(std::string("lumora: server sync failed: ") + error.what());
        return -1;
    }
}

// Compares a full listing with the known servers, raises the differences and returns the revision
// the listing was made at, from which a watch can carry on.
std::int64_t EtcdDiscovery::SyncServers() {
    std::string error;
    const auto answer =
        CallWithRetries("/v3/kv/range", {{"key", Base64(_serversPrefix)}, {"range_end", Base64(PrefixEnd(_serversPrefix))}}, error);
    if (!answer) {
        Debug::LogWarning("lumora: server sync failed: " + error);
        return -1;
    }
    std::map<std::string, Server> current;
    if (answer->contains("kvs") && (*answer)["kvs"].is_array()) {
        for (const auto& kv : (*answer)["kvs"]) {
            // One malformed entry is skipped, so it doesn't spoil the listing for the others.
            if (!kv.contains("key") || !kv["key"].is_string() || !kv.contains("value") || !kv["value"].is_string()) continue;
            const std::string key = FromBase64(kv["key"].get<std::string>());
            const auto fromKey = ServerFromKey(key);
            auto server = ParseServer(FromBase64(kv["value"].get<std::string>()));
            if (!fromKey || !server || !Wanted(fromKey->type)) continue;
            current[key] = *server;
        }
    }
    std::int64_t revision = 0;
    if (answer->contains("header") && (*answer)["header"].contains("revision")) {
        const auto& value = (*answer)["header"]["revision"];
        revision = value.is_string() ? std::stoll(value.get<std::string>()) : value.get<std::int64_t>();
    }
    // Taken after the request, so a slow etcd doesn't hold up the watch thread's events, and kept
    // until all differences are applied.
    std::lock_guard events(_eventMutex);
    // The missing keys are collected first because ApplyDelete locks _stateMutex itself and erases
    // from the map being walked.
    std::vector<std::string> gone;
    {
        std::lock_guard lock(_stateMutex);
        for (const auto& [key, server] : _known) {
            if (current.count(key) == 0) gone.push_back(key);
        }
    }
    for (const auto& key : gone) ApplyDelete(key);
    for (const auto& [key, server] : current) ApplyPut(server);
    if (_config.logServerSync) Debug::Log("lumora: synced " + std::to_string(current.size()) + " servers");
    return revision;
}

// Expects _eventMutex to be held. A key already known is left as it is and raises nothing, so a
// server seen by both the sync and the watch is announced once.
void EtcdDiscovery::ApplyPut(const Server& server) {
    const std::string key = KeyOf(server);
    {
        std::lock_guard lock(_stateMutex);
        if (_known.count(key) > 0) return;
        _known[key] = server;
    }
    if (_config.logServerDetails) Debug::Log("lumora: server added " + ServerJson(server));
    // _stateMutex is released by now, so the listener can call KnownServers without blocking
    // itself.
    if (_listener) _listener(ServiceDiscoveryAction::ServerAdded, server);
}

// Expects _eventMutex to be held. The stored copy is what the listener gets, since a deletion
// carries only the key; an unknown key raises nothing.
void EtcdDiscovery::ApplyDelete(const std::string& key) {
    Server server;
    {
        std::lock_guard lock(_stateMutex);
        const auto found = _known.find(key);
        if (found == _known.end()) return;
        server = found->second;
        _known.erase(found);
    }
    if (_config.logServerDetails) Debug::Log("lumora: server removed " + server.id);
    if (_listener) _listener(ServiceDiscoveryAction::ServerRemoved, server);
}

// True when the whole time has passed, false when stopping, so loops can use it as their
// condition. Stop wakes it early through _wake.
bool EtcdDiscovery::SleepFor(std::chrono::milliseconds duration) {
    std::unique_lock lock(_sleepMutex);
    return !_wake.wait_for(lock, duration, [this] { return _stopping.load(); });
}

void EtcdDiscovery::HeartbeatLoop() {
    // Three beats per time-to-live leave room for a missed one: 30 s gives a beat every 10000 ms.
    // The lower bound of 1 s keeps a zero setting from beating without pause.
    const auto beat = std::chrono::milliseconds(std::max(1, _config.heartbeatTTLSec) * 1000 / 3);
    const auto syncInterval = std::chrono::seconds(std::max(1, _config.syncServersIntervalSec));
    auto nextSync = std::chrono::steady_clock::now() + syncInterval;
    while (SleepFor(beat)) {
        if (!KeepAlive()) {
            std::string error;
            if (Register(error)) {
                Debug::Log("lumora: registered " + _self.id + " again");
            } else {
                Debug::LogWarning("lumora: registration failed: " + error);
            }
        }
        // Checked only once per beat, so the real interval is rounded up to a beat: 60 s with
        // beats of 10 s syncs at about every sixth.
        if (std::chrono::steady_clock::now() >= nextSync) {
            Sync();
            nextSync = std::chrono::steady_clock::now() + syncInterval;
        }
    }
}

void EtcdDiscovery::WatchLoop() {
    while (!_stopping) {
        const std::int64_t revision = Sync();
        // The listing already covers its own revision, so the watch starts one later: a list read
        // at 41 is followed from 42, with no gap between them. After a failed sync there is no
        // watch, only the pause and another sync.
        if (revision >= 0) Watch(revision + 1);
        if (!SleepFor(WatchRetryDelay)) return;
    }
}

// Takes complete messages off the front of the buffer and applies their events. True means go on
// and wait for more bytes; false means the watch is of no more use and a fresh sync is needed.
bool EtcdDiscovery::ReadWatchMessages(std::string& buffer) {
    // The gateway sends one JSON object per message; take every complete one.
    while (true) {
        // Finds the end of the first object by counting braces outside strings, since curl may cut
        // the stream anywhere. From {"a":1}{"b" the first 7 characters are taken and the rest
        // waits. A brace or an escaped quote inside a string doesn't count.
        int depth = 0;
        bool inString = false;
        bool escaped = false;
        std::size_t end = std::string::npos;
        for (std::size_t i = 0; i < buffer.size() && end == std::string::npos; ++i) {
            const char c = buffer[i];
            if (inString) {
                if (escaped) {
                    escaped = false;
                } else if (c == '\\') {
                    escaped = true;
                } else if (c == '"') {
                    inString = false;
                }
            } else if (c == '"') {
                inString = true;
            } else if (c == '{') {
                ++depth;
            } else if (c == '}' && --depth == 0) {
                end = i + 1;
            }
        }
        if (end == std::string::npos) return true;
        const auto message = nlohmann::json::parse(buffer.substr(0, end), nullptr, false);
        buffer.erase(0, end);
        if (!message.is_object() || message.contains("error")) return false;
        const auto& result = message.contains("result") ? message["result"] : message;
        // etcd cancels a watch whose start revision has been compacted away. Going on from there
        // is impossible, so the next sync must supply a newer one.
        if (result.value("canceled", false) || result.value("compact_revision", std::string("0")) != "0") return false;
        // The message confirming that the watch was created has no events and is passed over here.
        if (!result.contains("events") || !result["events"].is_array()) continue;
        std::lock_guard events(_eventMutex);
        for (const auto& event : result["events"]) {
            if (!event.contains("kv") || !event["kv"].contains("key")) continue;
            const std::string key = FromBase64(event["kv"]["key"].get<std::string>());
            const auto fromKey = ServerFromKey(key);
            if (!fromKey || !Wanted(fromKey->type)) continue;
            // The gateway leaves out fields with default values, so an event without a type is a
            // put. A deletion needs only the key.
            if (event.value("type", std::string("PUT")) == "DELETE") {
                ApplyDelete(key);
            } else if (event["kv"].contains("value")) {
                if (const auto server = ParseServer(FromBase64(event["kv"]["value"].get<std::string>()))) ApplyPut(*server);
            }
        }
    }
}

// Blocks in curl for as long as a stream lasts. An endpoint that fails or closes is followed by
// the next one; after the last, WatchLoop syncs again.
void EtcdDiscovery::Watch(std::int64_t fromRevision) {
    struct Stream {
        EtcdDiscovery* self;
        std::string buffer;
        bool broken = false;
    } stream{this, {}, false};

    const std::string payload =
        nlohmann::json{
            {"create_request",
             {{"key", Base64(_serversPrefix)}, {"range_end", Base64(PrefixEnd(_serversPrefix))}, {"start_revision", fromRevision}}}}
            .dump();
    // The plus sign turns the lambda into a plain function pointer, which curl_easy_setopt needs
    // because its variadic argument isn't converted.
    const auto onData = +[](char* data, std::size_t size, std::size_t count, void* target) noexcept -> std::size_t {
        auto& s = *static_cast<Stream*>(target);
        s.buffer.append(data, size * count);
        // Nothing may be thrown through curl: a message of an unexpected shape ends this watch,
        // and the sync before the next one repairs what it missed.
        try {
            if (s.self->ReadWatchMessages(s.buffer)) return size * count;
        } catch (const std::exception&) {
        }
        // Returning 0 for a non-empty chunk makes curl abort; `broken` tells the endpoint loop
        // that the stream was given up on purpose.
        s.broken = true;
        return 0;
    };
    // A non-zero result aborts the transfer. curl calls this about once a second even when no data
    // flows, which is how Stop gets an idle watch to end.
    const auto onProgress = +[](void* target, curl_off_t, curl_off_t, curl_off_t, curl_off_t) noexcept -> int {
        return static_cast<Stream*>(target)->self->_stopping ? 1 : 0;
    };

    for (const auto& endpoint : _endpoints) {
        CURL* curl = curl_easy_init();
        if (curl == nullptr) return;
        const std::string url = endpoint + "/v3/watch";
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, RequestTimeoutMs);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, payload.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(payload.size()));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onData);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &stream);
        // Despite its name this turns progress on: without it curl would never call onProgress.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &stream);
        curl_easy_perform(curl);
        curl_easy_cleanup(curl);
        // After a broken stream the next endpoint isn't tried with the same start revision;
        // control returns to WatchLoop for a new sync.
        if (_stopping || stream.broken) return;
    }
}

}  // namespace NLumora
