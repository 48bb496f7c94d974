/*
 * Runs the listening side of the frame protocol from one poll loop. Poll waits on the listener,
 * the wake pipe and the session sockets, takes in new peers through Accept, then, unless muted,
 * gives the polled sessions a turn in Serve. Serve carries a session through handshake, requests,
 * heartbeats and time limits, calling the owner's handlers from inside the round. During a round
 * nothing is erased from _sessions: ids to close gather in _closedDuringPoll and are closed
 * afterwards, so references held in Serve stay valid. Listen must succeed before the first Poll,
 * since it sets the descriptors and limits used here.
 */
#include "platform/lumora/client/FrameServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <nlohmann/json.hpp>

namespace torvane::platform::lumora {

namespace {
// With an interval of 5 seconds, a greeted session is closed after more than 15 seconds without a
// frame.
constexpr int MissedHeartbeatsBeforeLoss = 3;
// File descriptors kept for everything but sessions: the listener, the wake pipe, files, logs.
constexpr rlim_t ReservedDescriptors = 32;
// Also caps the poll time-out during the rest, so that accepting resumes soon after it ends.
constexpr auto AcceptRest = std::chrono::milliseconds(200);

// A negative setting becomes zero, which Serve takes as no limit.
std::chrono::steady_clock::duration Seconds(double seconds) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(std::max(0.0, seconds)));
}
}  // namespace

FrameServer::FrameServer(Handlers handlers) : _handlers(std::move(handlers)) {}

// Sessions are cleared without going through Close, so the closed handler does not run for those
// still up.
FrameServer::~FrameServer() {
    _sessions.clear();
    if (_listener >= 0) ::close(_listener);
    if (_wakeRead >= 0) ::close(_wakeRead);
    if (_wakeWrite >= 0) ::close(_wakeWrite);
}

bool FrameServer::Listen(const FrameServerSettings& settings, std::string& error) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(settings.port));
    // The host must be a dotted IPv4 address; inet_pton resolves no names, so "localhost" is
    // refused. The cast above can wrap (70000 becomes 4464), but the range check rejects such a
    // port before the address is used.
    if (settings.port < 0 || settings.port > 65535 || inet_pton(AF_INET, settings.host.c_str(), &address.sin_addr) != 1) {
        error = "cannot listen on " + settings.host + ":" + std::to_string(settings.port) + ": not an IPv4 address and port";
        return false;
    }
    _listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int one = 1;
    if (_listener >= 0) ::setsockopt(_listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    socklen_t length = sizeof address;
    // The chain stops at the first failure, so errno belongs to that call. getsockname writes the
    // bound address back, which is how port 0 turns into the real port stored below.
    if (_listener < 0 || ::bind(_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(_listener, 128) != 0 || ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        error = "cannot listen on " + settings.host + ":" + std::to_string(settings.port) + ": " + std::strerror(errno);
        return false;
    }
    int pipe[2];
    // Both ends are non-blocking: Poll can drain until read fails, and Wake cannot hang on a full
    // pipe.
    if (::pipe2(pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        error = std::string("cannot make the wake pipe: ") + std::strerror(errno);
        return false;
    }
    _wakeRead = pipe[0];
    _wakeWrite = pipe[1];
    _port = ntohs(address.sin_port);
    _heartbeatSeconds = std::max(0.0, settings.heartbeatSeconds);
    _heartbeat = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(_heartbeatSeconds));
    _tls = settings.tls;
    _handshakeLimit = Seconds(settings.handshakeSeconds);
    _idleLimit = Seconds(settings.idleSeconds);
    _maxFrameBytes = settings.maxFrameBytes;
    _maxSessions = settings.maxSessions;
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY) {
        // A descriptor limit of 256 leaves room for 224 sessions; a limit of 32 or less still
        // allows one.
        const rlim_t room = files.rlim_cur > ReservedDescriptors ? files.rlim_cur - ReservedDescriptors : 1;
        _maxSessions = std::min<std::size_t>(_maxSessions, static_cast<std::size_t>(room));
    }
    _maxSessionsPerAddress = settings.maxSessionsPerAddress;
    return true;
}

std::string FrameServer::Address(SessionId session) const {
    const auto found = _sessions.find(session);
    return found == _sessions.end() ? std::string() : found->second.address;
}

void FrameServer::Wake() {
    if (_wakeWrite < 0) return;
    const char byte = 1;
    // A failed write to a full pipe can be ignored, because the bytes already there will end the
    // poll.
    [[maybe_unused]] const auto written = ::write(_wakeWrite, &byte, 1);
}

std::vector<FrameServer::SessionId> FrameServer::Sessions() const {
    std::vector<SessionId> ids;
    for (const auto& [id, session] : _sessions) {
        // Sessions that have not yet greeted are included.
        if (!session.closing && !session.dropped) ids.push_back(id);
    }
    return ids;
}

// Each round serves the sessions whether or not their sockets are ready, because limits and
// heartbeats depend on time alone. Sessions accepted in this round wait for the next one.
void FrameServer::Poll(int timeoutMs) {
    std::vector<pollfd> watched;
    std::vector<SessionId> order;
    const bool accepting = Clock::now() >= _acceptResumes;
    // A resting listener keeps its slot with no events asked for, so indices 0 and 1 stay fixed.
    watched.push_back({_listener, static_cast<short>(accepting ? POLLIN : 0), 0});
    watched.push_back({_wakeRead, POLLIN, 0});
    for (auto& [id, session] : _sessions) {
        short events = _muted ? 0 : POLLIN;
        if (session.channel->WantsWrite() && !_muted) events |= POLLOUT;
        watched.push_back({session.channel->Socket(), events, 0});
        order.push_back(id);
    }
    if (_heartbeat > Clock::duration::zero()) {
        // Sleeping at most half an interval keeps heartbeats from going out much too late: 5
        // seconds gives 2501 ms. The added 1 keeps a tiny interval from turning the wait into a
        // busy loop.
        timeoutMs =
            std::min(timeoutMs, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(_heartbeat).count() / 2 + 1));
    }
    if (!accepting) timeoutMs = std::min(timeoutMs, static_cast<int>(AcceptRest.count()));
    // Sessions still shaking hands are checked against their limit at least this often.
    if (!_sessions.empty() && _handshakeLimit > Clock::duration::zero())
        timeoutMs =
            std::min(timeoutMs, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(_handshakeLimit).count() / 4 + 1));
    ::poll(watched.data(), watched.size(), std::max(0, timeoutMs));
    if (watched[1].revents != 0) {
        char drain[64];
        while (::read(_wakeRead, drain, sizeof drain) > 0) {
        }
    }
    // This comes before the muted check, so a muted server still accepts peers but does not answer
    // them.
    if (watched[0].revents & POLLIN) Accept();
    if (_muted) return;
    _polling = true;
    for (const SessionId id : order) {
        const auto found = _sessions.find(id);
        if (found != _sessions.end() && !found->second.dropped) Serve(id, found->second);
    }
    _polling = false;
    // The list is moved out first because the closed handler may call Send, which can add ids;
    // those wait for the next round. An id listed twice does no harm, as Close ignores unknown
    // ones.
    const auto closed = std::move(_closedDuringPoll);
    _closedDuringPoll.clear();
    for (const SessionId id : closed) Close(id);
}

void FrameServer::Accept() {
    while (true) {
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        const int socket = ::accept4(_listener, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (socket < 0) {
            // Only a shortage of descriptors or memory starts the rest; other errors, such as an
            // empty queue, just end this pass.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) _acceptResumes = Clock::now() + AcceptRest;
            return;
        }
        char text[INET_ADDRSTRLEN] = {};
        const std::string address = ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text) ? text : "";
        // Refused peers are accepted and then closed, since leaving them queued would keep the
        // listener readable.
        if (_sessions.size() >= _maxSessions || _perAddress[address] >= _maxSessionsPerAddress) {
            ::close(socket);
            continue;
        }
        const int one = 1;
        ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        Session session;
        // The channel owns the socket from here on.
        session.channel = std::make_unique<FrameChannel>(socket, _tls, std::string());
        session.channel->LimitFrames(_maxFrameBytes);
        session.address = address;
        session.accepted = session.lastReceived = session.lastSent = Clock::now();
        // Close lowers this count again; the two must stay paired or the address limit drifts.
        ++_perAddress[address];
        _sessions.emplace(++_lastSession, std::move(session));
    }
}

void FrameServer::Serve(SessionId id, Session& session) {
    const auto now = Clock::now();
    // Measured from acceptance, so a peer that trickles bytes cannot stretch it.
    if (!session.greeted && _handshakeLimit > Clock::duration::zero() && now - session.accepted > _handshakeLimit) {
        _closedDuringPoll.push_back(id);
        return;
    }
    if (!session.channel->Handshake()) {
        // An empty error means the TLS handshake is still under way.
        if (!session.channel->Error().empty()) _closedDuringPoll.push_back(id);
        return;
    }
    if (session.channel->Receive() != FrameChannel::Status::Open) {
        _closedDuringPoll.push_back(id);
        return;
    }
    Frame frame;
    // Checked before each frame, because a handler may kick or drop the very session being served.
    while (!session.closing && !session.dropped) {
        const auto result = session.channel->Next(frame);
        if (result == FrameDecoder::Result::NeedMore) break;
        if (result == FrameDecoder::Result::Broken) {
            _closedDuringPoll.push_back(id);
            return;
        }
        // Even a malformed frame counts as a sign of life.
        session.lastReceived = now;
        if (result == FrameDecoder::Result::Malformed) continue;
        if (frame.kind == FrameKind::Handshake && !session.greeted) {
            session.greeted = true;
            // The answer is queued before the connected handler runs, so whatever that handler
            // sends follows it.
            Send(id, Frame{FrameKind::HandshakeAck, 0, {}, true, nlohmann::json{{"heartbeat", _heartbeatSeconds}}.dump()});
            if (_handlers.connected) _handlers.connected(id, frame.body);
        } else if (frame.kind == FrameKind::Request && session.greeted) {
            if (_handlers.request) _handlers.request(id, frame.id, frame.route, frame.body);
        }
    }
    const auto found = _sessions.find(id);
    if (found == _sessions.end()) return;
    Session& live = found->second;
    if (_idleLimit > Clock::duration::zero() && now - live.lastReceived > _idleLimit) {
        _closedDuringPoll.push_back(id);
        return;
    }
    if (_heartbeat > Clock::duration::zero() && live.greeted) {
        if (now - live.lastReceived > _heartbeat * MissedHeartbeatsBeforeLoss) {
            _closedDuringPoll.push_back(id);
            return;
        }
        // Any sent frame renews lastSent, so a busy session gets no extra heartbeats.
        if (now - live.lastSent >= _heartbeat) Send(id, Frame{FrameKind::Heartbeat, 0, {}, false, {}});
    }
    if (live.channel->Flush() != FrameChannel::Status::Open || (live.closing && !live.channel->WantsWrite()))
        _closedDuringPoll.push_back(id);
}

void FrameServer::Send(SessionId id, const Frame& frame) {
    const auto found = _sessions.find(id);
    if (found == _sessions.end() || found->second.closing || found->second.dropped) return;
    found->second.lastSent = Clock::now();
    // A failure only lists the session for closing, so callers may keep using their reference to
    // it.
    if (found->second.channel->Send(frame) != FrameChannel::Status::Open) _closedDuringPoll.push_back(id);
}

void FrameServer::Answer(SessionId session, std::uint32_t requestId, const std::optional<std::string>& body) {
    Send(session, Frame{FrameKind::Response, requestId, {}, body.has_value(), body.value_or("")});
}

void FrameServer::AnswerError(SessionId session, std::uint32_t requestId, const std::string& code, const std::string& message,
                              const std::map<std::string, std::string>& metadata) {
    nlohmann::json error{{"Code", code}, {"Msg", message}};
    if (!metadata.empty()) error["Metadata"] = metadata;
    Send(session, Frame{FrameKind::Error, requestId, {}, true, error.dump()});
}

void FrameServer::Push(SessionId session, const std::string& route, const std::string& body) {
    Send(session, Frame{FrameKind::Push, 0, route, true, body});
}

void FrameServer::Kick(SessionId session, const std::string& error, const std::string& description) {
    // Queued before closing is set, because Send refuses a closing session.
    Send(session, Frame{FrameKind::Kick, 0, {}, true, nlohmann::json{{"Error", error}, {"Description", description}}.dump()});
    const auto found = _sessions.find(session);
    if (found != _sessions.end()) found->second.closing = true;
}

void FrameServer::Drop(SessionId session) {
    if (!_polling) {
        Close(session);
        return;
    }
    // A handler may drop the session it is being served for: it goes once the round is over.
    const auto found = _sessions.find(session);
    if (found == _sessions.end()) return;
    found->second.dropped = true;
    _closedDuringPoll.push_back(session);
}

void FrameServer::Close(SessionId id) {
    const auto found = _sessions.find(id);
    if (found == _sessions.end()) return;
    if (const auto count = _perAddress.find(found->second.address); count != _perAddress.end() && --count->second == 0)
        _perAddress.erase(count);
    _sessions.erase(found);
    // Called last, when the session is already gone from Sessions and Address.
    if (_handlers.closed) _handlers.closed(id);
}

}  // namespace torvane::platform::lumora
