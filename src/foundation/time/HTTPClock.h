#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/time/DateTime.h"
#include "foundation/time/DeviceClock.h"
#include "foundation/time/TimeSourceSettings.h"

namespace Oxbel::Core::Ntp {

struct HTTPClockSettings {
    std::string serverUrl = "https://time.oxbel.com/";
    // PEM certificates of the authorities the service's certificate must chain to; the
    // platform's own store when empty.
    std::string certificateAuthorities;
    torvane::DateTime earliestValidTime = BuildDate();
    // A time is a few bytes; a longer body is refused rather than buffered.
    std::size_t maxBodyBytes = 4096;
    std::chrono::milliseconds connectTimeout{10'000};
    std::chrono::milliseconds totalTimeout{30'000};
    // Raised after Ready is set.
    std::function<void()> onReady;
};

// Reads the current Unix time, whole seconds as decimal text, from the time service with a
// GET of its root. Requests run on the main thread: Sync starts one, Update drives every
// running request a step without blocking. The clock is trusted, so only HTTPS with a verified
// certificate is used and redirects are not followed (a 3xx is an error like any other). No
// retry; a request ends at the settings' time-outs.
class HTTPClock {
public:
    using Settings = HTTPClockSettings;

    explicit HTTPClock(Settings settings = {}, const torvane::DeviceClock& clock = torvane::DeviceClock::System());
    ~HTTPClock();
    HTTPClock(const HTTPClock&) = delete;
    HTTPClock& operator=(const HTTPClock&) = delete;

    // Clears Ready and sends a GET; an earlier request still under way keeps running.
    void Sync();
    void Update();

    bool Ready() const { return _ready; }
    torvane::DateTime ServerTime() const { return _answer.serverTime; }
    TimeAnswer LastAnswer() const { return _answer; }
    bool Busy() const;

    // A signed 64-bit decimal number with white space around it and an optional sign.
    static std::optional<std::int64_t> ParseSeconds(std::string_view body);

private:
    struct Request;

    static std::size_t Collect(char* data, std::size_t size, std::size_t count, void* request);
    void Complete(Request& request, int curlResult);

    Settings _settings;
    const torvane::DeviceClock& _clock;
    void* _multi = nullptr;
    std::vector<std::unique_ptr<Request>> _requests;
    bool _ready = false;
    TimeAnswer _answer;
};

}  // namespace Oxbel::Core::Ntp
