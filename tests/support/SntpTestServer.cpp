/*
 * Answers UDP requests on a background thread, using a reply function supplied by the test. The
 * thread sleeps in poll on two descriptors, the socket and an event that the destructor signals.
 * Requests are recorded under a mutex because the test reads them from its own thread.
 */
#include "support/SntpTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace torvane::testing {

SntpTestServer::SntpTestServer(Reply reply) : _reply(std::move(reply)) {
    _socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    _stopEvent = ::eventfd(0, EFD_CLOEXEC);
    if (_socket < 0 || _stopEvent < 0) throw std::runtime_error("SntpTestServer: no socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("SntpTestServer: cannot bind");
    }
    socklen_t length = sizeof address;
    ::getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length);
    _port = ntohs(address.sin_port);
    // Started last, since Serve uses the socket, the event and the reply function straight away.
    _thread = std::thread([this] { Serve(); });
}

SntpTestServer::~SntpTestServer() {
    std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(_stopEvent, &one, sizeof one);
    // The thread must be finished before the descriptors it polls are closed.
    _thread.join();
    ::close(_socket);
    ::close(_stopEvent);
}

std::vector<std::vector<std::uint8_t>> SntpTestServer::Requests() const {
    std::lock_guard lock(_mutex);
    return _requests;
}

void SntpTestServer::Serve() {
    pollfd waits[2] = {{_socket, POLLIN, 0}, {_stopEvent, POLLIN, 0}};
    for (;;) {
        if (::poll(waits, 2, -1) < 0) continue;
        // Checked before the socket, so a stop wins over a request that is still waiting.
        if (waits[1].revents & POLLIN) return;
        if (!(waits[0].revents & POLLIN)) continue;
        std::uint8_t buffer[512];
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        ssize_t received = ::recvfrom(_socket, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (received < 0) continue;
        std::vector<std::uint8_t> request(buffer, buffer + received);
        {
            // The lock is released before the reply function runs, so that function may call
            // Requests itself.
            std::lock_guard lock(_mutex);
            _requests.push_back(request);
        }
        auto answer = _reply(request);
        if (!answer.empty()) {
            ::sendto(_socket, answer.data(), answer.size(), 0, reinterpret_cast<const sockaddr*>(&from), fromLength);
        }
    }
}

std::vector<std::uint8_t> SntpTestServer::Answer(std::uint32_t seconds, std::uint32_t fraction) {
    std::vector<std::uint8_t> answer(48, 0);
    answer[0] = 0x24;  // leap 0, version 4, mode 4
    answer[1] = 2;
    for (int i = 0; i < 4; ++i) {
        // Writes big-endian, highest byte first: seconds 0x01020304 fills bytes 40 to 43 with 1,
        // 2, 3, 4.
        answer[40 + i] = static_cast<std::uint8_t>(seconds >> (24 - 8 * i));
        answer[44 + i] = static_cast<std::uint8_t>(fraction >> (24 - 8 * i));
    }
    return answer;
}

// The constant is the number of seconds from 1900 to 1970, so Unix time 0 gives 2208988800. The
// cast wraps to 0 at Unix time 2085978496.
std::uint32_t SntpTestServer::NtpSeconds(std::int64_t unixSeconds) { return static_cast<std::uint32_t>(unixSeconds + 2'208'988'800LL); }

}  // namespace torvane::testing
