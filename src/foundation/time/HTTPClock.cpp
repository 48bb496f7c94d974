/*
 * Fetches Unix time over HTTPS with libcurl's multi interface, without threads or blocking. Sync
 * configures a request and hands it to the multi handle; each Update moves the transfers on, takes
 * finished ones out of _requests and passes them to Complete. Complete checks length, transfer
 * result, status, number and earliest time in turn, and only a body that passes them all replaces
 * _answer and sets _ready. Update has to be called repeatedly for a request to finish.
 */
#include "foundation/time/HTTPClock.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <mutex>

#include "foundation/core/CompositeFormat.h"
#include "foundation/core/Logger.h"
#include "foundation/time/DateTimeExtensions.h"

namespace Oxbel::Core::Ntp {

using torvane::Logger;

// State of one GET. libcurl keeps raw pointers to this object and to its error buffer, so it lives
// on the heap and must not move while the transfer runs. Take the easy handle out of the multi
// handle before destroying it.
struct HTTPClock::Request {
    CURL* easy = nullptr;
    std::string body;
    std::size_t limit = 0;
    bool tooLong = false;
    char error[CURL_ERROR_SIZE] = {};

    ~Request() {
        if (easy) curl_easy_cleanup(easy);
    }
};

namespace {

constexpr const char* ErrorFormat = "Core: error while getting remote clock: {0}";

void InitialiseCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

HTTPClock::HTTPClock(Settings settings, const torvane::DeviceClock& clock) : _settings(std::move(settings)), _clock(clock) {
    InitialiseCurl();
    _multi = curl_multi_init();
}

HTTPClock::~HTTPClock() {
    auto* multi = static_cast<CURLM*>(_multi);
    for (auto& request : _requests) {
        curl_multi_remove_handle(multi, request->easy);
    }
    // The order matters to libcurl: detach the easy handles, free them, then clean up the multi
    // handle.
    _requests.clear();
    if (multi) curl_multi_cleanup(multi);
}

std::size_t HTTPClock::Collect(char* data, std::size_t size, std::size_t count, void* user) {
    auto& request = *static_cast<Request*>(user);
    std::size_t length = size * count;
    // With a limit of 4096 and 4000 bytes held, a chunk of 96 still fits and one of 97 is refused.
    // Returning less than was offered makes libcurl abort the transfer, and tooLong lets Complete
    // report the real cause.
    if (request.body.size() + length > request.limit) {
        request.tooLong = true;
        return 0;
    }
    request.body.append(data, length);
    return length;
}

bool HTTPClock::Busy() const { return !_requests.empty(); }

void HTTPClock::Sync() {
    // The former _answer is kept, so after a failed request LastAnswer still returns the older
    // time while Ready is false.
    _ready = false;
    auto request = std::make_unique<Request>();
    request->limit = _settings.maxBodyBytes;
    request->easy = curl_easy_init();
    if (!request->easy || !_multi) {
        Logger::LogWarning(ErrorFormat, "cannot create a request");
        return;
    }
    CURL* easy = request->easy;
    curl_easy_setopt(easy, CURLOPT_URL, _settings.serverUrl.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    // Keeps libcurl from using signals for its time-outs, which do not mix well with threads such
    // as those NtpClock starts.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!_settings.certificateAuthorities.empty()) {
        // libcurl takes its own copy of the certificates, so this local blob need not outlive the
        // call.
        curl_blob authorities{_settings.certificateAuthorities.data(), _settings.certificateAuthorities.size(), CURL_BLOB_COPY};
        curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &authorities);
    }
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(_settings.connectTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(_settings.totalTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request->error);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
    if (curl_multi_add_handle(static_cast<CURLM*>(_multi), easy) != CURLM_OK) {
        Logger::LogWarning(ErrorFormat, "cannot start the request");
        return;
    }
    // Moving the unique_ptr leaves the Request at its address, so the pointers given to libcurl
    // above stay valid.
    _requests.push_back(std::move(request));
    // Takes the first step at once instead of waiting for the next Update.
    Update();
}

void HTTPClock::Update() {
    if (_requests.empty()) return;
    auto* multi = static_cast<CURLM*>(_multi);
    int running = 0;
    curl_multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        auto found = std::find_if(_requests.begin(), _requests.end(),
                                  [&](const std::unique_ptr<Request>& request) { return request->easy == message->easy_handle; });
        if (found == _requests.end()) continue;
        // Taken out of the list before Complete runs, because onReady may call Sync, which appends
        // to _requests.
        std::unique_ptr<Request> request = std::move(*found);
        _requests.erase(found);
        // Read first, because the message does not survive curl_multi_remove_handle.
        int result = message->data.result;
        curl_multi_remove_handle(multi, request->easy);
        Complete(*request, result);
    }
}

void HTTPClock::Complete(Request& request, int curlResult) {
    if (request.tooLong) {
        Logger::LogWarning(ErrorFormat, "the answer is too long");
        return;
    }
    if (curlResult != CURLE_OK) {
        // The error buffer has the more detailed text but may be empty; the generic text for the
        // code stands in then.
        std::string text = request.error[0] != '\0' ? request.error : curl_easy_strerror(static_cast<CURLcode>(curlResult));
        Logger::LogWarning(ErrorFormat, text);
        return;
    }
    long status = 0;
    curl_easy_getinfo(request.easy, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status >= 300) {
        Logger::LogWarning(ErrorFormat, torvane::Format("HTTP/1.1 {0}", status));
        return;
    }
    auto seconds = ParseSeconds(request.body);
    // FromEpoch below throws outside the years 1 to 9999, so such a number has to be refused here.
    if (!seconds || !torvane::DateTime::FromUnixSeconds(*seconds)) {
        Logger::LogWarning(ErrorFormat, torvane::Format("failed to parse text to date {0}", request.body));
        return;
    }
    auto time = torvane::DateTimeExtensions::FromEpoch(*seconds);
    if (time < _settings.earliestValidTime) {
        Logger::LogWarning(ErrorFormat, torvane::Format("time {0} is earlier than the build", request.body));
        return;
    }
    // Pairs the server time with the monotonic time of its arrival, so a later reader can work out
    // how old the answer is. It is stored before _ready and onReady announce it.
    _answer = {time, _clock.Monotonic()};
    _ready = true;
    if (_settings.onReady) _settings.onReady();
}

std::optional<std::int64_t> HTTPClock::ParseSeconds(std::string_view body) {
    auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!body.empty() && isSpace(body.front())) body.remove_prefix(1);
    while (!body.empty() && isSpace(body.back())) body.remove_suffix(1);
    // from_chars accepts a minus sign but no plus sign, so the plus is removed by hand. Without
    // the check below, "+-5" would then pass as -5.
    if (!body.empty() && body.front() == '+') {
        body.remove_prefix(1);
        if (!body.empty() && body.front() == '-') return std::nullopt;
    }
    if (body.empty()) return std::nullopt;
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value);
    // The whole text must be consumed: "17x" stops at x and is refused, as is a number that
    // overflows 64 bits.
    if (error != std::errc() || end != body.data() + body.size()) return std::nullopt;
    return value;
}

}  // namespace Oxbel::Core::Ntp
