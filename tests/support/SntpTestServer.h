#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace torvane::testing {

// An SNTP responder on 127.0.0.1 and an ephemeral UDP port. Each request datagram is answered
// with what the reply function makes of it (an empty reply sends nothing). Stops on destruction.
class SntpTestServer {
public:
    using Reply = std::function<std::vector<std::uint8_t>(const std::vector<std::uint8_t>& request)>;

    explicit SntpTestServer(Reply reply);
    ~SntpTestServer();
    SntpTestServer(const SntpTestServer&) = delete;
    SntpTestServer& operator=(const SntpTestServer&) = delete;

    std::uint16_t Port() const { return _port; }
    std::vector<std::vector<std::uint8_t>> Requests() const;

    // A well-formed server answer (mode 4, stratum 2) whose transmit stamp is the given one.
    static std::vector<std::uint8_t> Answer(std::uint32_t seconds, std::uint32_t fraction);
    // The NTP stamp (seconds since 1900) of a Unix time in seconds.
    static std::uint32_t NtpSeconds(std::int64_t unixSeconds);

private:
    void Serve();

    Reply _reply;
    int _socket = -1;
    int _stopEvent = -1;
    std::uint16_t _port = 0;
    mutable std::mutex _mutex;
    std::vector<std::vector<std::uint8_t>> _requests;
    std::thread _thread;
};

}  // namespace torvane::testing
