#include "platform/dorvik/DorvikNative.h"

#include <curl/curl.h>

#include <chrono>
#include <nlohmann/json.hpp>

namespace torvane::platform::dorvik {

namespace {

std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

}  // namespace

DorvikNative::DorvikNative(std::string address, int /*pingIntervalSeconds*/) : _address(std::move(address)) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    while (!_address.empty() && _address.back() == '/') _address.pop_back();
}

DorvikNative::~DorvikNative() {
    _stopping = true;
    if (_watcher.joinable()) _watcher.join();
}

void DorvikNative::SetDebug(DebugCallback callback) {
    std::lock_guard lock(_callbacksMutex);
    _debug = std::move(callback);
}

void DorvikNative::SetOnTerminating(TerminateCallback callback) {
    std::lock_guard lock(_callbacksMutex);
    _onTerminating = std::move(callback);
}

bool DorvikNative::Initialize() { return Register("", ""); }

bool DorvikNative::InitializeWithSchedulerAndId(std::string_view scheduler, std::string_view id) { return Register(scheduler, id); }

void DorvikNative::PingWithMetadata(std::string_view metadata) { Post("/v1/ping", metadata); }
void DorvikNative::RoomReadyWithMetadata(std::string_view metadata) { Post("/v1/room/ready", metadata); }
void DorvikNative::RoomOccupiedWithMetadata(std::string_view metadata) { Post("/v1/room/occupied", metadata); }
void DorvikNative::RoomTerminatingWithMetadata(std::string_view metadata) { Post("/v1/room/terminating", metadata); }
void DorvikNative::RoomTerminatedWithMetadata(std::string_view metadata) { Post("/v1/room/terminated", metadata); }

bool DorvikNative::Register(std::string_view scheduler, std::string_view id) {
    if (_watcher.joinable()) return true;
    const nlohmann::json body = {{"scheduler", scheduler}, {"id", id}};
    const auto answer = Send("POST", "/v1/initialize", body.dump());
    if (answer.status != 200) {
        Debug("initialize answered " + std::to_string(answer.status));
        return false;
    }
    _watcher = std::thread([this] { WatchTerminate(); });
    return true;
}

void DorvikNative::WatchTerminate() {
    while (!_stopping) {
        const auto answer = Send("GET", "/v1/terminate", "");
        if (answer.status == 200 && answer.body == "true") {
            TerminateCallback callback;
            {
                std::lock_guard lock(_callbacksMutex);
                callback = _onTerminating;
            }
            if (callback) callback();
            return;
        }
        for (int waited = 0; waited < TerminatePollMs && !_stopping; waited += 20) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
}

void DorvikNative::Post(std::string_view path, std::string_view body) const {
    const auto answer = Send("POST", path, body);
    if (answer.status != 200) Debug(std::string(path) + " answered " + std::to_string(answer.status));
}

DorvikNative::Answer DorvikNative::Send(std::string_view method, std::string_view path, std::string_view body) const {
    Answer answer;
    CURL* curl = curl_easy_init();
    if (curl == nullptr) return answer;
    const std::string url = _address + std::string(path);
    const std::string payload(body);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(RequestTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
    curl_slist* headers = nullptr;
    if (method == "POST") {
        headers = curl_slist_append(headers, "Content-Type: text/plain");
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, payload.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(payload.size()));
    }
    if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return answer;
}

void DorvikNative::Debug(std::string_view text) const {
    std::lock_guard lock(_callbacksMutex);
    if (_debug) _debug(text);
}

}  // namespace torvane::platform::dorvik
