/*
 * Drives one client connection from Update, which steps it from TCP connect through TLS and the
 * handshake answer to Connected, then reads frames, keeps heartbeats and expires requests. Results
 * are not reported on the spot: Deliver queues the callbacks and Update runs them at its end,
 * while Dispose runs the request callbacks still queued. Fail is the shared way to end a
 * connection: it closes it, queues errors for pending requests, resets the state and queues the
 * state change. After Connect, Update must be called regularly, by the owner or through
 * AttachToMainLoop, or nothing moves.
 */
#include "platform/lumora/client/LumoraClient.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/engine/Debug.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/services/Resources.h"

namespace torvane::platform::lumora {

namespace {

// Shared by all clients in the process and atomic, so the level may be changed from any thread.
std::atomic<LumoraLogLevel> logLevel{LumoraLogLevel::Warn};
// Incremented before use, so the first client gets handle 1.
std::atomic<std::uint64_t> lastHandle{0};

// Missing this many heartbeat intervals in a row means the server is gone.
constexpr int MissedHeartbeatsBeforeLoss = 3;

bool IsLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "::1") return true;
    in_addr address{};
    return inet_pton(AF_INET, host.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

// A relative name is tried against the working directory first, then among the resources under
// Certificates. If neither has it, the name is passed on unchanged.
std::string ResolveCaFile(const std::string& file) {
    if (file.empty() || std::filesystem::path(file).is_absolute()) return file;
    if (std::filesystem::exists(file)) return file;
    if (auto resolved = engine::Resources::Resolve("Certificates/" + file)) return resolved->string();
    return file;
}

std::string SocketError(int error) { return std::strerror(error); }

}  // namespace

LumoraClient::LumoraClient() : LumoraClient(LumoraClientSettings{}) {}

// Naming a certificate turns TLS on even for a loopback host.
LumoraClient::LumoraClient(const std::string& certificateName)
    : LumoraClient(LumoraClientSettings{.tls = LumoraClientSettings::Tls::On, .caFile = certificateName}) {}

LumoraClient::LumoraClient(LumoraClientSettings settings) : _settings(std::move(settings)), _handle(++lastHandle) {}

// The shared _alive flag is cleared first: an Update further up the stack, whose callback
// destroyed this client, holds its own copy and returns on seeing it.
LumoraClient::~LumoraClient() {
    *_alive = false;
    // The subscription captured a bare `this`, so it must not outlive the client.
    if (_frameHook) engine::MainLoop::earlyUpdate().Unsubscribe(*_frameHook);
    Dispose();
}

bool LumoraClient::WantsTls(const LumoraClientSettings& settings, const std::string& host) {
    return settings.tls == LumoraClientSettings::Tls::On || (settings.tls == LumoraClientSettings::Tls::Automatic && !IsLoopbackHost(host));
}

void LumoraClient::SetLogLevel(LumoraLogLevel level) { logLevel = level; }
LumoraLogLevel LumoraClient::LogLevel() { return logLevel; }

void LumoraClient::Log(LumoraLogLevel level, const std::string& text) const {
    // The comparison relies on the levels being declared in rising order of severity. Disable is
    // tested separately so that it silences errors too.
    if (level < logLevel.load() || logLevel.load() == LumoraLogLevel::Disable) return;
    const std::string line = "[LumoraClient] " + text;
    switch (level) {
        case LumoraLogLevel::Error: engine::Debug::LogError(line); break;
        case LumoraLogLevel::Warn: engine::Debug::LogWarning(line); break;
        default: engine::Debug::Log(line); break;
    }
}

void LumoraClient::AttachToMainLoop() {
    // A second call changes nothing; otherwise Update would run twice a frame.
    if (_frameHook) return;
    _frameHook = engine::MainLoop::earlyUpdate().Subscribe([this] { Update(); });
}

// isRequest marks the callbacks that Dispose still runs; the others are discarded there.
void LumoraClient::Deliver(std::function<void()> callback, bool isRequest) { _deliveries.push_back({std::move(callback), isRequest}); }

void LumoraClient::RaiseState(LumoraNetWorkState state, std::optional<NetworkError> error) {
    // The state is captured by value, so listeners hear of this change even if the client has
    // moved on before delivery.
    Deliver([this, state, error = std::move(error)] { NetWorkStateChangedEvent.Invoke(state, error); }, false);
}

// Starts a connection and returns before it is up; failures, even a bad port, are reported through
// the state event at a later Update. The name lookup is the one step that blocks the caller.
void LumoraClient::Connect(const std::string& host, std::int32_t port, const std::optional<std::string>& handshakeOptions) {
    if (_disposed) return;
    // Connecting again drops the old connection and fails its requests, but raises no state change
    // for it.
    if (_phase != Phase::Idle) {
        CloseConnection();
        FailPendingRequests("503", "Connection lost");
    }
    _host = host;
    _handshake = handshakeOptions.value_or("{}");
    _state = LumoraClientState::Connecting;
    // One deadline covers the lookup, TCP, TLS and the handshake answer together.
    _connectDeadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(_settings.connectTimeoutSeconds));
    _usesTls = WantsTls(_settings, host);

    if (port <= 0 || port > 65535) {
        Fail(LumoraNetWorkState::FailToConnect, NetworkError("InvalidAddress", "port " + std::to_string(port) + " is out of range"));
        return;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int resolved = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (resolved != 0 || found == nullptr) {
        Fail(LumoraNetWorkState::FailToConnect,
             NetworkError("InvalidAddress", "cannot resolve \"" + host + "\": " + gai_strerror(resolved)));
        return;
    }
    _socket = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // Saved at once, since the calls that follow may change errno.
    int error = errno;
    if (_socket >= 0) {
        const int one = 1;
        ::setsockopt(_socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // EINPROGRESS is the usual answer on a non-blocking socket; StepConnecting learns the real
        // outcome later.
        if (::connect(_socket, found->ai_addr, found->ai_addrlen) != 0 && errno != EINPROGRESS) error = errno;
        else error = 0;
    }
    ::freeaddrinfo(found);
    if (_socket < 0 || error != 0) {
        Fail(LumoraNetWorkState::FailToConnect, NetworkError("ConnectFailed", SocketError(error)));
        return;
    }
    _phase = Phase::TcpConnecting;
}

void LumoraClient::Request(const std::string& route, const std::string& message, double timeoutSeconds, AnswerHandler action,
                           ErrorHandler errorAction) {
    if (_disposed) {
        // Update delivers nothing for a disposed client, so the handler runs here, before Request
        // returns.
        if (errorAction) errorAction(LumoraError{"503", "Client disposed", std::nullopt});
        return;
    }
    if (_phase != Phase::Connected) {
        // Queued rather than called, so the caller's handler does not run inside its own Request
        // call.
        Deliver(
            [errorAction = std::move(errorAction)] {
                if (errorAction) errorAction(LumoraError{"503", "Not connected", std::nullopt});
            },
            true);
        return;
    }
    const std::uint32_t id = _nextId++;
    // Zero or a negative time-out gives a deadline of now: the request fails with 504 at the next
    // Update unless its answer is read in that same Update.
    const auto timeout = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(std::max(0.0, timeoutSeconds)));
    // Registered before sending, so that if the send fails, Fail finds the request and queues its
    // error.
    _pending.emplace(id, PendingRequest{route, Clock::now() + timeout, std::move(action), std::move(errorAction)});
    Log(LumoraLogLevel::Debug, "request " + std::to_string(id) + " on " + route + " (" + std::to_string(message.size()) + " bytes)");
    _lastSent = Clock::now();
    if (_channel->Send(Frame{FrameKind::Request, id, route, true, message}) != FrameChannel::Status::Open) {
        Fail(LumoraNetWorkState::Disconnected, NetworkError("ConnectionLost", _channel->Error()));
    }
}

// A route holds one handler; registering again replaces it.
void LumoraClient::OnRoute(const std::string& route, PushHandler action) { _routes[route] = std::move(action); }
void LumoraClient::OffRoute(const std::string& route) { _routes.erase(route); }

void LumoraClient::Disconnect() {
    if (_disposed || _phase == Phase::Idle) return;
    const bool wasUp = _phase == Phase::Connected;
    _state = LumoraClientState::Disconnecting;
    // A single attempt to write what is queued; bytes the socket does not take now are lost with
    // the connection.
    if (wasUp) _channel->Flush();
    Fail(wasUp ? LumoraNetWorkState::Disconnected : LumoraNetWorkState::FailToConnect,
         NetworkError("Disconnect", wasUp ? "closed by the client" : "closed by the client before the connection came up"));
}

void LumoraClient::Dispose() {
    if (_disposed) return;
    // Set before any callback runs, so a Request made from one is answered at once and a nested
    // Dispose returns.
    _disposed = true;
    Log(LumoraLogLevel::Info, "LumoraClient Disposed " + std::to_string(_handle));
    CloseConnection();
    // Queues the errors that the loop below then delivers, so it has to come before the queue is
    // moved out.
    FailPendingRequests("503", "Client disposed");
    _state = LumoraClientState::Inited;
    // Requests are owed their callback; state changes are not delivered after disposal.
    auto deliveries = std::move(_deliveries);
    _deliveries.clear();
    for (auto& delivery : deliveries) {
        if (delivery.isRequest) delivery.callback();
    }
}

// Either the channel or _socket owns the descriptor, not both, so it is closed once. Setting Idle
// is also what stops the frame loop in StepConnected.
void LumoraClient::CloseConnection() {
    _channel.reset();
    if (_socket >= 0) ::close(_socket);
    _socket = -1;
    _phase = Phase::Idle;
}

void LumoraClient::FailPendingRequests(const std::string& code, const std::string& message) {
    // Handlers are moved into the delivery queue, not called, so no user code runs while the map
    // is being emptied.
    auto pending = std::move(_pending);
    _pending.clear();
    for (auto& [id, request] : pending) {
        Deliver(
            [errorAction = std::move(request.errorAction), code, message] {
                if (errorAction) errorAction(LumoraError{code, message, std::nullopt});
            },
            true);
    }
}

// After this call _channel is null, so callers must return without touching it. Request errors are
// queued before the state change and are therefore heard first.
void LumoraClient::Fail(LumoraNetWorkState state, NetworkError error) {
    Log(state == LumoraNetWorkState::Disconnected ? LumoraLogLevel::Info : LumoraLogLevel::Warn,
        "connection to " + _host + " ended: " + error.Error + " " + error.Description);
    CloseConnection();
    FailPendingRequests("503", "Connection lost");
    // The state is settled before anyone hears of the change.
    _state = LumoraClientState::Inited;
    RaiseState(state, std::move(error));
}

void LumoraClient::Update() {
    if (_disposed) return;
    // An owner that shares the client keeps it alive through a callback that lets it go.
    const auto self = weak_from_this().lock();
    if (_phase == Phase::TcpConnecting || _phase == Phase::TlsHandshake || _phase == Phase::AwaitingAck) StepConnecting();
    if (_phase == Phase::Connected) StepConnected();
    // Runs after the frames are read, so an answer that has already arrived wins over an expired
    // deadline.
    ExpireRequests();

    const auto alive = _alive;
    // Callbacks may queue more deliveries, for example by calling Request while not connected.
    // Moving the queue out leaves those for the next Update and keeps the list being walked from
    // changing.
    auto deliveries = std::move(_deliveries);
    _deliveries.clear();
    for (auto& delivery : deliveries) {
        delivery.callback();
        // A callback may have destroyed this client; nothing of it may be touched then.
        if (!*alive) return;
        if (_disposed) return;
    }
}

// The phases fall through, so one call can pass several of them when nothing has to be waited for.
void LumoraClient::StepConnecting() {
    if (Clock::now() >= _connectDeadline) {
        Fail(LumoraNetWorkState::FailToConnect, NetworkError("Timeout", "no connection to " + _host + " within the connect time-out"));
        return;
    }
    if (_phase == Phase::TcpConnecting) {
        pollfd watched{_socket, POLLOUT, 0};
        // A zero time-out only asks whether the connect has finished; if not, the next Update asks
        // again.
        if (::poll(&watched, 1, 0) <= 0) return;
        // A writable socket means the connect has ended, not that it succeeded; SO_ERROR holds the
        // result.
        int error = 0;
        socklen_t length = sizeof error;
        ::getsockopt(_socket, SOL_SOCKET, SO_ERROR, &error, &length);
        if (error != 0) {
            Fail(LumoraNetWorkState::FailToConnect, NetworkError("ConnectFailed", SocketError(error)));
            return;
        }
        std::shared_ptr<TlsContext> tls;
        if (_usesTls) {
            std::string problem;
            tls = TlsContext::ForClient(ResolveCaFile(_settings.caFile), problem);
            if (!tls) {
                Fail(LumoraNetWorkState::FailToConnect, NetworkError("TlsError", problem));
                return;
            }
        }
        _channel = std::make_unique<FrameChannel>(_socket, tls, _host);
        // The channel owns the descriptor now; keeping it here would make CloseConnection close it
        // twice.
        _socket = -1;
        // Connections without TLS pass through this phase too, as Handshake is true at once for
        // them.
        _phase = Phase::TlsHandshake;
    }
    if (_phase == Phase::TlsHandshake) {
        if (!_channel->Handshake()) {
            // An empty error means the handshake needs more time, so the phase stays as it is.
            if (!_channel->Error().empty()) Fail(LumoraNetWorkState::FailToConnect, NetworkError("TlsError", _channel->Error()));
            return;
        }
        _phase = Phase::AwaitingAck;
        _lastSent = Clock::now();
        if (_channel->Send(Frame{FrameKind::Handshake, 0, {}, true, _handshake}) != FrameChannel::Status::Open) {
            Fail(LumoraNetWorkState::FailToConnect, NetworkError("ConnectFailed", _channel->Error()));
            return;
        }
    }
    // The status is judged only after the frames are decoded, so an answer or kick that arrived
    // just before the server closed is still read.
    const auto status = _channel->Receive();
    Frame frame;
    while (true) {
        const auto result = _channel->Next(frame);
        if (result == FrameDecoder::Result::NeedMore) break;
        // Before the answer even a malformed frame ends the attempt, whereas StepConnected skips
        // one.
        if (result != FrameDecoder::Result::Frame) {
            Fail(LumoraNetWorkState::FailToConnect, NetworkError("Protocol", "the server's handshake cannot be read"));
            return;
        }
        if (frame.kind == FrameKind::Kick) {
            // Goes through HandleFrame so that the state reported is Kicked and not FailToConnect.
            HandleFrame(frame);
            return;
        }
        if (frame.kind != FrameKind::HandshakeAck) continue;
        // Parsing does not throw here: unreadable JSON is simply not an object. The interval then
        // stays 0, which turns off both sending heartbeats and the check for missed ones.
        const auto ack = nlohmann::json::parse(frame.body, nullptr, false);
        double heartbeatSeconds = 0.0;
        if (ack.is_object() && ack.contains("heartbeat") && ack["heartbeat"].is_number()) heartbeatSeconds = ack["heartbeat"].get<double>();
        _heartbeat = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(std::max(0.0, heartbeatSeconds)));
        // Starts the loss timer at the answer, so the time spent connecting does not count as
        // silence.
        _lastReceived = Clock::now();
        _phase = Phase::Connected;
        _state = LumoraClientState::Connected;
        Log(LumoraLogLevel::Info, std::string("connected to ") + _host + (_usesTls ? " over TLS" : ""));
        // Queued before StepConnected reads on, so listeners hear of the connection before any
        // push that came right behind the answer.
        RaiseState(LumoraNetWorkState::Connected, std::nullopt);
        StepConnected();
        return;
    }
    if (status != FrameChannel::Status::Open) {
        Fail(LumoraNetWorkState::FailToConnect, NetworkError("ConnectFailed", _channel->Error()));
    }
}

void LumoraClient::StepConnected() {
    const auto status = _channel->Receive();
    Frame frame;
    // A kick handled in the loop closes the connection and resets _channel, so the phase is
    // checked before each frame.
    while (_phase == Phase::Connected) {
        const auto result = _channel->Next(frame);
        if (result == FrameDecoder::Result::NeedMore) break;
        // Any frame shows that the server is alive, even a malformed one.
        _lastReceived = Clock::now();
        if (result == FrameDecoder::Result::Malformed) {
            Log(LumoraLogLevel::Warn, "dropped a malformed frame from " + _host);
            continue;
        }
        if (result == FrameDecoder::Result::Broken) {
            Fail(LumoraNetWorkState::Disconnected, NetworkError("Protocol", "the server's stream cannot be read"));
            return;
        }
        HandleFrame(frame);
    }
    if (_phase != Phase::Connected) return;
    // Checked after the loop, so answers received together with the close still reach their
    // requests.
    if (status != FrameChannel::Status::Open) {
        Fail(LumoraNetWorkState::Disconnected, NetworkError("ConnectionLost", _channel->Error()));
        return;
    }
    const auto now = Clock::now();
    if (_heartbeat > Clock::duration::zero()) {
        // With an interval of 5 seconds, the connection ends after more than 15 seconds of
        // silence.
        if (now - _lastReceived > _heartbeat * MissedHeartbeatsBeforeLoss) {
            Fail(LumoraNetWorkState::Disconnected, NetworkError("Timeout", "no heartbeat from the server"));
            return;
        }
        // Request renews _lastSent too, so heartbeats fill only the quiet stretches.
        if (now - _lastSent >= _heartbeat) {
            _lastSent = now;
            _channel->Send(Frame{FrameKind::Heartbeat, 0, {}, false, {}});
        }
    }
    if (_channel->Flush() != FrameChannel::Status::Open) {
        Fail(LumoraNetWorkState::Disconnected, NetworkError("ConnectionLost", _channel->Error()));
    }
}

void LumoraClient::HandleFrame(Frame& frame) {
    switch (frame.kind) {
        case FrameKind::Response:
        case FrameKind::Error: {
            const auto found = _pending.find(frame.id);
            if (found == _pending.end()) {
                Log(LumoraLogLevel::Debug, "dropped a late answer to request " + std::to_string(frame.id));
                return;
            }
            // Taken out of _pending before delivery, so a second answer with the same id is
            // treated as late.
            PendingRequest request = std::move(found->second);
            _pending.erase(found);
            if (frame.kind == FrameKind::Response) {
                std::optional<std::string> answer;
                // An answer without a body arrives as an empty optional, distinct from an empty
                // string; FrameServer::Answer sets the flag that tells them apart.
                if (frame.hasBody) answer = std::move(frame.body);
                Deliver(
                    [action = std::move(request.action), answer = std::move(answer)] {
                        if (action) action(answer);
                    },
                    true);
                return;
            }
            // Stays in force unless the body is an object with a string Code: {"Code": 404} still
            // gives 502, because 404 is a number.
            LumoraError error{"502", "Malformed error", std::nullopt};
            const auto body = nlohmann::json::parse(frame.body, nullptr, false);
            // A missing key yields a JSON null, which fails the type test instead of throwing.
            if (body.is_object() && body.value("Code", nlohmann::json()).is_string()) {
                error.Code = body["Code"].get<std::string>();
                error.Msg = body.value("Msg", nlohmann::json()).is_string() ? body["Msg"].get<std::string>() : "";
                if (body.contains("Metadata") && body["Metadata"].is_object()) {
                    std::map<std::string, std::string> metadata;
                    // Values that are not strings are kept as JSON text, so 7 becomes "7" and true
                    // becomes "true".
                    for (const auto& [key, value] : body["Metadata"].items())
                        metadata[key] = value.is_string() ? value.get<std::string>() : value.dump();
                    error.Metadata = std::move(metadata);
                }
            } else {
                Log(LumoraLogLevel::Warn, "the error to a request on " + request.route + " cannot be read");
            }
            Deliver(
                [errorAction = std::move(request.errorAction), error = std::move(error)] {
                    if (errorAction) errorAction(error);
                },
                true);
            return;
        }
        case FrameKind::Push: {
            // Decided on arrival: a handler registered between now and delivery does not get this
            // push.
            if (!_routes.contains(frame.route)) {
                Log(LumoraLogLevel::Debug, "dropped a push on " + frame.route + ": nobody listens");
                return;
            }
            // The handler is looked up again at delivery: OffRoute before then stops it.
            Deliver(
                [this, route = std::move(frame.route), body = std::move(frame.body)] {
                    const auto handler = _routes.find(route);
                    if (handler != _routes.end() && handler->second) {
                        // The handler may call OffRoute or OnRoute for its own route, which would
                        // destroy the function while it runs; the copy survives that.
                        const PushHandler copy = handler->second;
                        copy(body);
                    }
                },
                false);
            return;
        }
        case FrameKind::Kick: {
            const auto body = nlohmann::json::parse(frame.body, nullptr, false);
            // These defaults remain for fields that are absent or not strings, and for a body that
            // cannot be parsed.
            NetworkError error("Kicked", "");
            if (body.is_object()) {
                if (body.value("Error", nlohmann::json()).is_string()) error.Error = body["Error"].get<std::string>();
                if (body.value("Description", nlohmann::json()).is_string()) error.Description = body["Description"].get<std::string>();
            }
            Fail(LumoraNetWorkState::Kicked, std::move(error));
            return;
        }
        case FrameKind::Heartbeat:
        // StepConnected has already noted the time of arrival, which is all a heartbeat is for. A
        // repeated handshake answer does not change the interval.
        case FrameKind::HandshakeAck: return;
        case FrameKind::Handshake:
        case FrameKind::Request: Log(LumoraLogLevel::Warn, "dropped a frame only a server takes"); return;
    }
}

void LumoraClient::ExpireRequests() {
    if (_pending.empty()) return;
    const auto now = Clock::now();
    for (auto it = _pending.begin(); it != _pending.end();) {
        // A deadline equal to now counts as expired.
        if (it->second.deadline > now) {
            ++it;
            continue;
        }
        Log(LumoraLogLevel::Warn, "request " + std::to_string(it->first) + " on " + it->second.route + " timed out");
        // The handler is moved out before the entry is erased. An answer that comes later finds no
        // entry, and HandleFrame drops it.
        Deliver(
            [errorAction = std::move(it->second.errorAction)] {
                if (errorAction) errorAction(LumoraError{"504", "Request timed out", std::nullopt});
            },
            true);
        it = _pending.erase(it);
    }
}

}  // namespace torvane::platform::lumora
