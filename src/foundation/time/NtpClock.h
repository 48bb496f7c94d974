#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <netinet/in.h>

#include "foundation/time/DateTime.h"
#include "foundation/time/DeviceClock.h"
#include "foundation/time/TimeSourceSettings.h"

namespace Oxbel::Core::Ntp {

struct NtpLookup {
    std::vector<in_addr> addresses;
    std::optional<std::string> error;
};
// Host name to IPv4 addresses; runs on the worker thread.
using NtpResolver = std::function<NtpLookup(const std::string& host)>;

std::vector<std::string> DefaultNtpServers();
NtpLookup ResolveIPv4(const std::string& host);

struct NtpClockSettings {
    std::vector<std::string> servers = DefaultNtpServers();
    std::uint16_t port = 123;
    torvane::DateTime earliestValidTime = BuildDate();
    NtpResolver resolve = ResolveIPv4;
    // How long an attempt waits for the answer after sending its request.
    std::chrono::milliseconds answerTimeout{5'000};
    // Raised on the worker thread after Ready is set.
    std::function<void()> onReady;
};

// A minimal SNTP client: each Sync asks the next server of the list for its time on a worker
// thread. The worker publishes the answer through the ready flag. There is no retry; an attempt
// that gets no answer within the settings' answerTimeout ends (a warning) and so does every
// attempt still waiting when the clock is destroyed.
class NtpClock {
public:
    using Lookup = NtpLookup;
    using Resolver = NtpResolver;
    using Settings = NtpClockSettings;

    static constexpr std::size_t PacketSize = 48;
    static constexpr std::uint8_t m_offTime = 40;

    explicit NtpClock(Settings settings = {}, const torvane::DeviceClock& clock = torvane::DeviceClock::System());
    ~NtpClock();
    NtpClock(const NtpClock&) = delete;
    NtpClock& operator=(const NtpClock&) = delete;

    // Clears Ready, moves on to the next server and starts an attempt; returns at once.
    void Sync();

    bool Ready() const { return _ready.load(std::memory_order_acquire); }
    torvane::DateTime ServerTime() const;
    TimeAnswer LastAnswer() const;
    // Whether an attempt is still under way.
    bool Busy() const;

    // The server's time in a 48-byte answer, or none when the answer must not set a clock:
    // short, not from a server, unsynchronised, a zero stamp or earlier than earliestValidTime.
    static std::optional<torvane::DateTime> ReadAnswer(std::span<const std::uint8_t> answer, torvane::DateTime earliestValidTime);
    // 1900-01-01 plus the whole milliseconds of an NTP time stamp.
    static torvane::DateTime FromTimestamp(std::uint32_t seconds, std::uint32_t fraction);

private:
    struct Attempt {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };

    void Run(const std::string& host);
    void Publish(torvane::DateTime serverTime);
    void JoinFinishedAttempts();

    Settings _settings;
    const torvane::DeviceClock& _clock;
    std::uint32_t m_lastSrv = 0;
    int _stopEvent = -1;
    std::vector<Attempt> _attempts;

    std::atomic<bool> _ready{false};
    mutable std::mutex _answerMutex;
    TimeAnswer _answer;
};

}  // namespace Oxbel::Core::Ntp
