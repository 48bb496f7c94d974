#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/DateTime.h"
#include "foundation/DeviceClock.h"
#include "foundation/TimeSourceSettings.h"

namespace Oxbel::Core::Ntp {

struct HTTPClockSettings {
    std::string serverUrl = "https://time.oxbel.com/";
    torvane::DateTime earliestValidTime = BuildDate();
    // A time is a few bytes; a longer body is refused rather than buffered.
    std::size_t maxBodyBytes = 4096;
    // Raised after Ready is set.
    std::function<void()> onReady;
};

// Reads the current Unix time, whole seconds as decimal text, from the time service with a
// GET of its root. Requests run on the main thread: Sync starts one, Update drives every
// running request a step without blocking. No retry and no time-out.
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
