/*
 * Talks to the scheduler's agent over HTTP with libcurl: each report is a blocking POST that
 * counts as a success only on status 200. The first successful registration starts a watcher
 * thread, which polls the agent until it asks for termination and then calls the terminate
 * callback. Both paths go through Send, which opens a fresh handle per request, so the two threads
 * share no curl handle. The _stopping flag ends everything: it refuses new requests, aborts
 * running ones and breaks the poll loop.
 */
#include "platform/dorvik/DorvikNative.h"

#include <curl/curl.h>

#include <chrono>
#include <nlohmann/json.hpp>

namespace torvane::platform::dorvik {

namespace {

struct AnswerSink {
    std::string* body = nullptr;
    bool tooLarge = false;
};

std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* target) {
    auto* sink = static_cast<AnswerSink*>(target);
    // Checked before appending, so the body never grows past the limit; an answer of exactly the
    // limit still fits. Returning less than was offered makes curl fail the transfer, and tooLarge
    // lets Send tell this apart from other failures.
    if (sink->body->size() + size * count > DorvikNative::MaxAnswerBytes) {
        sink->tooLarge = true;
        return 0;
    }
    sink->body->append(data, size * count);
    return size * count;
}

// curl calls this regularly during a transfer, and a nonzero answer aborts it.
int AbortWhenStopping(void* stopping, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(stopping)->load() ? 1 : 0;
}

}  // namespace

// Global curl set-up must come before any handle is made and runs once per process, however many
// clients exist. Trailing slashes are removed because every path begins with one.
DorvikNative::DorvikNative(std::string address, int /*pingIntervalSeconds*/) : _address(std::move(address)) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    while (!_address.empty() && _address.back() == '/') _address.pop_back();
}

DorvikNative::~DorvikNative() {
    // Stops before joining, or the join would wait on a watcher that keeps polling. The terminate
    // callback runs on that watcher thread, so it must not destroy this object: a thread cannot
    // join itself.
    Stop();
    if (_watcher.joinable()) _watcher.join();
}

void DorvikNative::Stop() { _stopping = true; }

void DorvikNative::SetDebug(DebugCallback callback) {
    std::lock_guard lock(_callbacksMutex);
    _debug = std::move(callback);
}

void DorvikNative::SetOnTerminating(TerminateCallback callback) {
    std::lock_guard lock(_callbacksMutex);
    _onTerminating = std::move(callback);
}

DorvikNative::Result DorvikNative::Initialize() { return Register("", ""); }

DorvikNative::Result DorvikNative::InitializeWithSchedulerAndId(std::string_view scheduler, std::string_view id) {
    return Register(scheduler, id);
}

DorvikNative::Result DorvikNative::PingWithMetadata(std::string_view metadata) { return Post("/v1/ping", metadata); }
DorvikNative::Result DorvikNative::RoomReadyWithMetadata(std::string_view metadata) { return Post("/v1/room/ready", metadata); }
DorvikNative::Result DorvikNative::RoomOccupiedWithMetadata(std::string_view metadata) { return Post("/v1/room/occupied", metadata); }
DorvikNative::Result DorvikNative::RoomTerminatingWithMetadata(std::string_view metadata) { return Post("/v1/room/terminating", metadata); }
DorvikNative::Result DorvikNative::RoomTerminatedWithMetadata(std::string_view metadata) { return Post("/v1/room/terminated", metadata); }

DorvikNative::Result DorvikNative::Register(std::string_view scheduler, std::string_view id) {
    // The watcher stays joinable even after its function has returned, so once registration has
    // succeeded, later calls succeed without a request and no second watcher starts.
    if (_watcher.joinable()) return {};
    const nlohmann::json body = {{"scheduler", scheduler}, {"id", id}};
    auto result = Post("/v1/initialize", body.dump());
    if (result.Ok()) _watcher = std::thread([this] { WatchTerminate(); });
    return result;
}

void DorvikNative::WatchTerminate() {
    while (!_stopping) {
        const auto answer = Send("GET", "/v1/terminate", "");
        // The body must be exactly "true"; a failed request or any other answer simply leads to
        // another poll.
        if (answer.status == 200 && answer.body == "true") {
            TerminateCallback callback;
            {
                std::lock_guard lock(_callbacksMutex);
                // Copied under the lock and called outside it, so the callback may use the
                // setters. The return after it means the callback runs at most once.
                callback = _onTerminating;
            }
            if (callback) callback();
            return;
        }
        // Sleeps in slices of 20 ms so that Stop is noticed quickly instead of after a whole poll
        // interval.
        for (int waited = 0; waited < TerminatePollMs && !_stopping; waited += 20) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
}

DorvikNative::Result DorvikNative::Post(std::string_view path, std::string_view body) const {
    const auto answer = Send("POST", path, body);
    Result result;
    if (!answer.error.empty()) {
        result.error = std::string(path) + ": " + answer.error;
    } else if (answer.status != 200) {
        // Other success codes count as failures too: a 204 to a ping gives "/v1/ping answered
        // 204".
        result.error = std::string(path) + " answered " + std::to_string(answer.status);
    }
    if (!result.Ok()) Debug(result.error);
    return result;
}

DorvikNative::Answer DorvikNative::Send(std::string_view method, std::string_view path, std::string_view body) const {
    Answer answer;
    if (_stopping) {
        answer.error = "the client is stopping";
        return answer;
    }
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        answer.error = "no HTTP handle";
        return answer;
    }
    AnswerSink sink{&answer.body};
    const std::string url = _address + std::string(path);
    // Gives curl a buffer that lasts: CURLOPT_POSTFIELDS keeps only the pointer, so the payload
    // must outlive the perform call.
    const std::string payload(body);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Keeps curl from using signals for timeouts, which is unsuitable in a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(ConnectTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(RequestTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    // Progress reporting is off by default, and without this line AbortWhenStopping would never be
    // called.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, AbortWhenStopping);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(&_stopping));
    curl_slist* headers = nullptr;
    if (method == "POST") {
        headers = curl_slist_append(headers, "Content-Type: text/plain");
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, payload.c_str());
        // The explicit size sends the body whole even if it contains zero bytes, where curl would
        // otherwise stop at the first.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(payload.size()));
    }
    const CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    } else if (sink.tooLarge) {
        answer.error = "the answer is larger than " + std::to_string(MaxAnswerBytes) + " bytes";
    } else {
        answer.error = curl_easy_strerror(code);
    }
    // curl does not copy the header list, so it is freed only after the transfer; freeing the null
    // list of a GET does nothing.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return answer;
}

void DorvikNative::Debug(std::string_view text) const {
    // The callback runs with the lock held, so it should be short and must not call the setters.
    std::lock_guard lock(_callbacksMutex);
    if (_debug) _debug(text);
}

}  // namespace torvane::platform::dorvik
