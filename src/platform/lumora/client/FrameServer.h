#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/lumora/client/FrameChannel.h"
#include "platform/lumora/client/TlsContext.h"

namespace torvane::platform::lumora {

struct FrameServerSettings {
    std::string host = "127.0.0.1";
    // 0 picks a free port.
    int port = 0;
    // Told to every client in the handshake answer; 0 turns heartbeats off.
    double heartbeatSeconds = 5.0;
    // With a context every session is TLS; a client speaking in the clear is dropped.
    std::shared_ptr<TlsContext> tls;
    // A session that has not finished its handshake (TLS and ours) in this time is closed.
    double handshakeSeconds = 10.0;
    // A session from which nothing arrives for this long is closed, heartbeats on or off.
    double idleSeconds = 300.0;
    // A frame announced longer than this closes its session.
    std::uint32_t maxFrameBytes = MaxFrameBytes;
    // Sessions beyond these are closed as they arrive; the total also stays below the process's
    // open-file limit.
    std::size_t maxSessions = 1024;
    std::size_t maxSessionsPerAddress = 64;
};

// The server side of our framework's wire: accepts sessions, answers the handshake, keeps the
// heartbeats and hands each request to its owner, who answers it now or later. One thread runs
// Poll; Wake may be called from any thread to cut a Poll short.
class FrameServer {
public:
    using SessionId = std::uint64_t;
    struct Handlers {
        std::function<void(SessionId, const std::string& handshake)> connected;
        std::function<void(SessionId, std::uint32_t requestId, const std::string& route, const std::string& body)> request;
        std::function<void(SessionId)> closed;
    };

    explicit FrameServer(Handlers handlers);
    ~FrameServer();
    FrameServer(const FrameServer&) = delete;
    FrameServer& operator=(const FrameServer&) = delete;

    bool Listen(const FrameServerSettings& settings, std::string& error);
    int Port() const { return _port; }

    // Waits up to `timeoutMs` for traffic, then serves it and the heartbeats.
    void Poll(int timeoutMs);
    void Wake();

    void Answer(SessionId session, std::uint32_t requestId, const std::optional<std::string>& body);
    void AnswerError(SessionId session, std::uint32_t requestId, const std::string& code, const std::string& message,
                     const std::map<std::string, std::string>& metadata = {});
    void Push(SessionId session, const std::string& route, const std::string& body);
    // Sends the kick, then closes once it is written.
    void Kick(SessionId session, const std::string& error, const std::string& description);
    // Closes at once, as a lost network would.
    void Drop(SessionId session);
    // A muted server reads nothing and writes nothing: a server that hangs.
    void SetMuted(bool muted) { _muted = muted; }
    std::vector<SessionId> Sessions() const;
    // The peer's IPv4 address as text; empty for an unknown session.
    std::string Address(SessionId session) const;

private:
    using Clock = std::chrono::steady_clock;
    struct Session {
        std::unique_ptr<FrameChannel> channel;
        std::string address;
        Clock::time_point accepted;
        bool greeted = false;
        bool closing = false;  // kicked: goes once the kick is written
        bool dropped = false;
        Clock::time_point lastReceived;
        Clock::time_point lastSent;
    };

    void Accept();
    void Serve(SessionId id, Session& session);
    void Send(SessionId id, const Frame& frame);
    void Close(SessionId id);

    Handlers _handlers;
    int _listener = -1;
    int _port = 0;
    int _wakeRead = -1;
    int _wakeWrite = -1;
    Clock::duration _heartbeat{};
    Clock::duration _handshakeLimit{};
    Clock::duration _idleLimit{};
    std::uint32_t _maxFrameBytes = MaxFrameBytes;
    std::size_t _maxSessions = 0;
    std::size_t _maxSessionsPerAddress = 0;
    std::map<std::string, std::size_t> _perAddress;
    // Out of file descriptors: the listener rests until then instead of waking every poll.
    Clock::time_point _acceptResumes{};
    double _heartbeatSeconds = 0.0;
    std::shared_ptr<TlsContext> _tls;
    bool _muted = false;
    bool _polling = false;
    SessionId _lastSession = 0;
    std::map<SessionId, Session> _sessions;
    std::vector<SessionId> _closedDuringPoll;
};

}  // namespace torvane::platform::lumora
