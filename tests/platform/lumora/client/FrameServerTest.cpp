/*
 * Checks the limits a FrameServer puts on its connections: time to shake hands, silence, number of
 * sessions and length of a frame. RawPeer speaks plain TCP from the test's own thread, and the
 * tests drive the server by polling it. Each test therefore connects and sends first, then serves
 * for a set time, and finally asks each socket whether the server closed it.
 */
#include "platform/lumora/client/FrameServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace torvane::platform::lumora {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A raw TCP peer of the server, closed on destruction.
class RawPeer {
public:
    // The system completes a connection from the listen queue, so this blocking connect returns
    // before the server has been polled.
    explicit RawPeer(int port) : _socket(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (_socket < 0 || ::connect(_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            throw std::runtime_error("cannot connect");
    }
    ~RawPeer() { ::close(_socket); }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    // MSG_NOSIGNAL turns a send on a closed connection into an error instead of a SIGPIPE that
    // would end the test program.
    void Send(const std::string& bytes) {
        ASSERT_EQ(::send(_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }
    // Whether the server has closed the connection; reads and drops whatever it sent first.
    bool Closed() {
        char buffer[4096];
        while (true) {
            // MSG_DONTWAIT keeps an open but quiet connection from blocking the test.
            const ssize_t read = ::recv(_socket, buffer, sizeof buffer, MSG_DONTWAIT);
            if (read == 0) return true;
            // A reset also counts as closed, since closing a socket that still holds unread data
            // can send one. Other errors, such as having nothing to read yet, mean that the
            // connection is still open.
            if (read < 0) return errno == ECONNRESET;
        }
    }

private:
    int _socket;
};

class FrameServerLimitsTest : public ::testing::Test {
protected:
    void Listen(FrameServerSettings settings) {
        std::string error;
        ASSERT_TRUE(server.Listen(settings, error)) << error;
    }
    // Serves for the given time.
    void Serve(std::chrono::milliseconds time) {
        const auto until = Clock::now() + time;
        while (Clock::now() < until) server.Poll(5);
    }
    static std::string Handshake() { return EncodeFrame(Frame{FrameKind::Handshake, 0, {}, true, "{}"}); }

    // No handlers are needed, as the tests look only at sessions and sockets.
    FrameServer server{FrameServer::Handlers{}};
};

TEST_F(FrameServerLimitsTest, ClosesAConnectionThatNeverShakesHands) {
    FrameServerSettings settings;
    settings.handshakeSeconds = 0.2;
    Listen(settings);
    std::vector<std::unique_ptr<RawPeer>> silent;
    for (int i = 0; i < 5; ++i) silent.push_back(std::make_unique<RawPeer>(server.Port()));
    RawPeer greeted(server.Port());
    greeted.Send(Handshake());
    // Still within the 0.2 seconds allowed, so all six connections count as sessions. The next 400
    // ms take the silent ones past the limit.
    Serve(100ms);
    EXPECT_EQ(server.Sessions().size(), 6u);
    Serve(400ms);
    for (auto& peer : silent) EXPECT_TRUE(peer->Closed());
    EXPECT_FALSE(greeted.Closed());
    EXPECT_EQ(server.Sessions().size(), 1u);
}

TEST_F(FrameServerLimitsTest, ClosesAConnectionThatFallsSilent) {
    FrameServerSettings settings;
    settings.heartbeatSeconds = 0;
    // The limit lies between the two checks, which come after about 150 ms and 550 ms of serving.
    settings.idleSeconds = 0.3;
    Listen(settings);
    RawPeer peer(server.Port());
    peer.Send(Handshake());
    Serve(150ms);
    EXPECT_FALSE(peer.Closed());
    Serve(400ms);
    EXPECT_TRUE(peer.Closed());
}

TEST_F(FrameServerLimitsTest, CapsTheConnectionsOfOneAddressAndOfAll) {
    struct Case {
        const char* name;
        std::size_t all, perAddress;
    };
    // In each row one limit is far above the six peers, so only the other can take effect. The
    // peers all come from the loopback address and share its allowance.
    for (const Case& c : {Case{"per address", 64, 3}, Case{"in all", 2, 64}}) {
        SCOPED_TRACE(c.name);
        FrameServer capped{FrameServer::Handlers{}};
        FrameServerSettings settings;
        settings.maxSessions = c.all;
        settings.maxSessionsPerAddress = c.perAddress;
        std::string error;
        ASSERT_TRUE(capped.Listen(settings, error)) << error;
        std::vector<std::unique_ptr<RawPeer>> peers;
        for (int i = 0; i < 6; ++i) peers.push_back(std::make_unique<RawPeer>(capped.Port()));
        const auto until = Clock::now() + 150ms;
        while (Clock::now() < until) capped.Poll(5);
        // The cap is 3 in the first row and 2 in the second, so 3 and then 4 of the six peers must
        // be closed.
        const std::size_t cap = std::min(c.all, c.perAddress);
        EXPECT_EQ(capped.Sessions().size(), cap);
        std::size_t closed = 0;
        for (auto& peer : peers) closed += peer->Closed() ? 1 : 0;
        EXPECT_EQ(closed, peers.size() - cap);
    }
}

TEST_F(FrameServerLimitsTest, ClosesASessionThatAnnouncesAFrameLongerThanItsLimit) {
    FrameServerSettings settings;
    settings.maxFrameBytes = 1024;
    Listen(settings);
    RawPeer fits(server.Port()), tooLong(server.Port());
    for (auto* peer : {&fits, &tooLong}) peer->Send(Handshake());
    // The body of 900 bytes leaves room for the header and the route below 1024.
    fits.Send(EncodeFrame(Frame{FrameKind::Request, 1, "test.route", true, std::string(900, 'x')}));
    // The length of a 1 MiB frame, and the first bytes of it.
    tooLong.Send(std::string("\x00\x10\x00\x00", 4) + std::string(512, 'x'));
    Serve(150ms);
    EXPECT_FALSE(fits.Closed());
    EXPECT_TRUE(tooLong.Closed());
}

}  // namespace
}  // namespace torvane::platform::lumora
