/*
 * Asks NTP servers for the time, one server per Sync and one thread per attempt. Sync picks the
 * next server and starts Run, which resolves the host, sends one UDP request, waits for the answer
 * and has ReadAnswer check it before Publish stores it. The attempt threads share _answer, guarded
 * by _answerMutex, the atomic _ready and the stop event. The thread list itself has no lock, so
 * Sync and Busy belong on one thread. Failed attempts are not repeated; another Sync moves on to
 * the next server.
 */
#include "foundation/time/NtpClock.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "foundation/core/Logger.h"

namespace Oxbel::Core::Ntp {

using torvane::DateTime;
using torvane::Logger;
using torvane::TimeSpan;

namespace {

// 1900-01-01 00:00:00, the origin of NTP time stamps.
constexpr std::int64_t NtpEpochTicks = 599'266'080'000'000'000;

// Does no bounds check; ReadAnswer rejects packets shorter than PacketSize first. Each byte is
// widened before the shift so that a high byte cannot reach the sign bit of an int.
std::uint32_t ReadBigEndian(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) << 24 | static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 8 | static_cast<std::uint32_t>(bytes[at + 3]);
}

// Closes a socket when the attempt ends, whichever way.
struct SocketHandle {
    int descriptor = -1;
    ~SocketHandle() {
        if (descriptor >= 0) ::close(descriptor);
    }
};

}  // namespace

NtpClock::NtpClock(Settings settings, const torvane::DeviceClock& clock) : _settings(std::move(settings)), _clock(clock) {
    // If this fails the descriptor is negative, and Run then polls its socket alone.
    _stopEvent = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

NtpClock::~NtpClock() {
    if (_stopEvent >= 0) {
        std::uint64_t one = 1;
        // Nobody reads the event back, so it stays signalled and wakes every attempt that is
        // polling or gets there later.
        [[maybe_unused]] auto written = ::write(_stopEvent, &one, sizeof one);
    }
    for (auto& attempt : _attempts) {
        // The threads use this object and the stop event, so they are all joined before the
        // descriptor is closed and the members go away.
        attempt.thread.join();
    }
    if (_stopEvent >= 0) ::close(_stopEvent);
}

std::vector<std::string> DefaultNtpServers() {
    return {"time.nist.gov",
            "europe.pool.ntp.org",
            "asia.pool.ntp.org",
            "oceania.pool.ntp.org",
            "north-america.pool.ntp.org",
            "south-america.pool.ntp.org",
            "africa.pool.ntp.org",
            "ntp1.inrim.it",
            "ntp2.inrim.it",
            "pool.ntp.org"};
}

NtpLookup ResolveIPv4(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Naming one socket type keeps getaddrinfo from listing the same address once per type.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    int status = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
    NtpLookup lookup;
    if (status != 0) {
        lookup.error = ::gai_strerror(status);
        return lookup;
    }
    for (auto* entry = found; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET) {
            lookup.addresses.push_back(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr);
        }
    }
    ::freeaddrinfo(found);
    return lookup;
}

DateTime NtpClock::FromTimestamp(std::uint32_t seconds, std::uint32_t fraction) {
    // The fraction counts in units of 1/2^32 second: 0x80000000 * 1000 >> 32 = 500 ms. Both
    // products need 64 bits. Seconds of 2,208,988,800 with fraction 0 land on 1970-01-01.
    std::uint64_t milliseconds = static_cast<std::uint64_t>(seconds) * 1000u + ((static_cast<std::uint64_t>(fraction) * 1000u) >> 32);
    // At most 2^32 seconds after 1900, well inside the representable years.
    return *DateTime::FromTicks(NtpEpochTicks + static_cast<std::int64_t>(milliseconds) * TimeSpan::TicksPerMillisecond);
}

std::optional<DateTime> NtpClock::ReadAnswer(std::span<const std::uint8_t> answer, DateTime earliestValidTime) {
    if (answer.size() < PacketSize) return std::nullopt;
    // The first byte packs leap (2 bits), version (3) and mode (3): 0x24 is leap 0, version 4,
    // mode 4.
    const std::uint8_t leap = answer[0] >> 6;
    const std::uint8_t version = (answer[0] >> 3) & 0x7;
    const std::uint8_t mode = answer[0] & 0x7;
    const std::uint8_t stratum = answer[1];
    // Mode 4 is a server's reply; leap 3 means its clock is not synchronised; stratum 0 is a
    // refusal ("kiss of death") whose stamps carry no time.
    if (mode != 4 || leap == 3 || version == 0 || stratum == 0) return std::nullopt;
    const std::uint32_t seconds = ReadBigEndian(answer, m_offTime);
    const std::uint32_t fraction = ReadBigEndian(answer, m_offTime + 4);
    // An all-zero stamp means that the server gave no time, not the year 1900.
    if (seconds == 0 && fraction == 0) return std::nullopt;
    DateTime time = FromTimestamp(seconds, fraction);
    if (time < earliestValidTime) return std::nullopt;
    return time;
}

void NtpClock::Sync() {
    // Cleared before the new attempt starts, so that its Publish cannot be undone here. An earlier
    // attempt that is still running can set it again.
    _ready.store(false, std::memory_order_release);
    JoinFinishedAttempts();
    if (_settings.servers.empty()) {
        Logger::LogWarning("No NTP server found!");
        return;
    }
    // Steps forward before use and wraps around: with ten servers, index 9 is followed by 0.
    m_lastSrv = static_cast<std::uint32_t>((m_lastSrv + 1) % _settings.servers.size());
    std::string host = _settings.servers[m_lastSrv];
    auto finished = std::make_shared<std::atomic<bool>>(false);
    try {
        // The thread holds its own copies of host and finished, since the Attempt can move when
        // _attempts grows. The captured this stays valid because the destructor joins.
        std::thread thread([this, host, finished] {
            Run(host);
            // Stored as the thread's last act, so JoinFinishedAttempts joins only threads that are
            // about to end and hardly waits.
            finished->store(true, std::memory_order_release);
        });
        _attempts.push_back({std::move(thread), finished});
    } catch (const std::system_error& error) {
        Logger::LogWarning("Exception occurred acquiring NTP server: {0}", error.what());
    }
}

bool NtpClock::Busy() const {
    return std::any_of(_attempts.begin(), _attempts.end(),
                       [](const Attempt& attempt) { return !attempt.finished->load(std::memory_order_acquire); });
}

void NtpClock::JoinFinishedAttempts() {
    for (auto it = _attempts.begin(); it != _attempts.end();) {
        if (it->finished->load(std::memory_order_acquire)) {
            it->thread.join();
            it = _attempts.erase(it);
        } else {
            ++it;
        }
    }
}

void NtpClock::Run(const std::string& host) {
    Lookup lookup = _settings.resolve(host);
    if (lookup.error) {
        Logger::LogWarning("Exception occurred acquiring NTP server: {0}", *lookup.error);
        return;
    }
    if (lookup.addresses.empty()) {
        Logger::LogWarning("No NTP server found!");
        return;
    }

    SocketHandle socket{::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)};
    if (socket.descriptor < 0) return;
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(_settings.port);
    server.sin_addr = lookup.addresses.front();
    // A connected socket only receives datagrams from that server.
    if (::connect(socket.descriptor, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0) return;

    std::uint8_t buffer[PacketSize] = {};
    // In the bit layout that ReadAnswer uses, this is leap 0, version 4 and mode 3, a client's
    // request.
    buffer[0] = 0x23;
    if (::send(socket.descriptor, buffer, sizeof buffer, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof buffer)) return;

    pollfd waits[2] = {{socket.descriptor, POLLIN, 0}, {_stopEvent, POLLIN, 0}};
    const auto deadline = std::chrono::steady_clock::now() + _settings.answerTimeout;
    for (;;) {
        // Rounded up, so that 0.4 ms left waits 1 ms instead of polling with 0 in a busy loop.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left <= std::chrono::milliseconds::zero()) {
            Logger::LogWarning("NTP server {0} did not answer within {1} ms", host,
                               static_cast<long long>(_settings.answerTimeout.count()));
            return;
        }
        // The cap keeps the value within an int. A longer time-out simply goes round the loop
        // again, and the deadline above decides when to give up.
        int ready = ::poll(waits, _stopEvent >= 0 ? 2 : 1, static_cast<int>(std::min<std::int64_t>(left.count(), 60'000)));
        if (ready < 0 && errno == EINTR) continue;
        // Without a stop event the second entry is not polled, and its revents keeps the initial
        // 0.
        if (ready < 0 || (waits[1].revents & POLLIN) != 0) return;
        // An error such as an unreachable port also ends the wait; recv then reports it and the
        // attempt stops.
        if ((waits[0].revents & (POLLIN | POLLERR)) != 0) break;
    }
    std::memset(buffer, 0, sizeof buffer);
    // A longer datagram is cut to PacketSize, and a shorter one is refused by the size check in
    // ReadAnswer.
    ssize_t received = ::recv(socket.descriptor, buffer, sizeof buffer, 0);
    if (received < 0) return;

    auto time = ReadAnswer(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(received)), _settings.earliestValidTime);
    if (!time) {
        Logger::LogWarning("NTP answer of {0} refused: {1} bytes that carry no valid time", host, static_cast<long long>(received));
        return;
    }
    Publish(*time);
}

// Runs on the attempt's thread, and so does onReady.
void NtpClock::Publish(DateTime serverTime) {
    {
        std::lock_guard lock(_answerMutex);
        _answer = {serverTime, _clock.Monotonic()};
    }
    // Set after the answer is stored and the lock released, so whoever sees _ready finds the
    // answer, and onReady can call LastAnswer without blocking on this thread's own lock.
    _ready.store(true, std::memory_order_release);
    if (_settings.onReady) _settings.onReady();
}

DateTime NtpClock::ServerTime() const {
    std::lock_guard lock(_answerMutex);
    return _answer.serverTime;
}

// Copies both halves under one lock, so the server time and its monotonic time come from the same
// answer.
TimeAnswer NtpClock::LastAnswer() const {
    std::lock_guard lock(_answerMutex);
    return _answer;
}

}  // namespace Oxbel::Core::Ntp
