#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/core/Event.h"
#include "platform/lumora/client/FrameChannel.h"
#include "platform/lumora/client/LumoraTypes.h"

namespace torvane::platform::lumora {

struct LumoraClientSettings {
    enum class Tls { Automatic, On, Off };
    // Automatic: TLS for every host but a loopback one.
    Tls tls = Tls::Automatic;
    // PEM file of the CA that signs the server; a relative path is looked up under the data
    // folder's "Certificates". Empty: the system's store.
    std::string caFile;
    double connectTimeoutSeconds = 30.0;
};

// Our client of the server framework: one TCP connection (TLS as the settings say) carrying
// requests by route, their answers or errors, server pushes, heartbeats and the kick.
//
// Nothing happens behind the caller's back: Update, called once a frame on the main thread,
// moves the bytes and then delivers every callback and state change in the order they arose.
// No callback runs inside another call of this class. Connect raises no change of its own: the
// first change after it is its outcome (Connected or FailToConnect).
//
// Each request gets exactly one of its two callbacks: the answer, the server's error, or one the
// client makes itself:
//   "503" "Not connected"       the request was made while not connected
//   "503" "Connection lost"     the connection ended before the answer came
//   "503" "Client disposed"     Dispose came first (delivered from Dispose itself)
//   "504" "Request timed out"   no answer within the request's time-out
//   "502" "Malformed error"     the server's error frame could not be read
//
// When Disconnected or Kicked is raised the state is Inited already, so a handler that checks
// it never takes a real disconnection for a stale one.
class LumoraClient : public std::enable_shared_from_this<LumoraClient> {
public:
    using AnswerHandler = std::function<void(const std::optional<std::string>& answer)>;
    using ErrorHandler = std::function<void(const LumoraError& error)>;
    using PushHandler = std::function<void(const std::string& message)>;

    LumoraClient();
    // TLS on, the server checked against this CA file.
    explicit LumoraClient(const std::string& certificateName);
    explicit LumoraClient(LumoraClientSettings settings);
    ~LumoraClient();
    LumoraClient(const LumoraClient&) = delete;
    LumoraClient& operator=(const LumoraClient&) = delete;

    static void SetLogLevel(LumoraLogLevel level);
    static LumoraLogLevel LogLevel();

    // Whether a connection to `host` would run over TLS with these settings.
    static bool WantsTls(const LumoraClientSettings& settings, const std::string& host);

    LumoraClientState State() const { return _state; }
    // Whether the current or latest connection runs over TLS.
    bool UsesTls() const { return _usesTls; }

    // Starts connecting; the outcome comes as a network-state change. A connection already up or
    // under way is dropped first, without an event. `handshakeOptions` is a JSON object's text.
    void Connect(const std::string& host, std::int32_t port, const std::optional<std::string>& handshakeOptions = std::nullopt);
    void Request(const std::string& route, const std::string& message, double timeoutSeconds, AnswerHandler action,
                 ErrorHandler errorAction);
    void OnRoute(const std::string& route, PushHandler action);
    void OffRoute(const std::string& route);
    // Closes the connection; Disconnected follows (FailToConnect when it was not up yet).
    void Disconnect();
    // Closes for good, raising nothing more; pending requests get their error at once.
    void Dispose();

    // Moves bytes, checks time-outs and heartbeats, then delivers what arose. Main thread.
    void Update();
    // Runs Update at the start of every frame of the engine's main loop while the client lives.
    void AttachToMainLoop();

    engine::Event<LumoraNetWorkState, const std::optional<NetworkError>&> NetWorkStateChangedEvent;

private:
    using Clock = std::chrono::steady_clock;

    struct PendingRequest {
        std::string route;
        Clock::time_point deadline;
        AnswerHandler action;
        ErrorHandler errorAction;
    };
    enum class Phase { Idle, TcpConnecting, TlsHandshake, AwaitingAck, Connected };

    void StepConnecting();
    void StepConnected();
    void HandleFrame(Frame& frame);
    void Fail(LumoraNetWorkState state, NetworkError error);
    void CloseConnection();
    void FailPendingRequests(const std::string& code, const std::string& message);
    void ExpireRequests();
    void RaiseState(LumoraNetWorkState state, std::optional<NetworkError> error);
    void Deliver(std::function<void()> callback, bool isRequest);
    void Log(LumoraLogLevel level, const std::string& text) const;

    LumoraClientSettings _settings;
    std::uint64_t _handle;
    LumoraClientState _state = LumoraClientState::Inited;
    Phase _phase = Phase::Idle;
    bool _disposed = false;
    bool _usesTls = false;
    int _socket = -1;
    std::string _host;
    std::string _handshake;
    std::unique_ptr<FrameChannel> _channel;
    Clock::time_point _connectDeadline;
    Clock::duration _heartbeat{};
    Clock::time_point _lastReceived;
    Clock::time_point _lastSent;
    std::uint32_t _nextId = 1;
    std::map<std::uint32_t, PendingRequest> _pending;
    std::map<std::string, PushHandler> _routes;
    struct Delivery {
        std::function<void()> callback;
        bool isRequest;
    };
    std::deque<Delivery> _deliveries;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    std::optional<std::uint64_t> _frameHook;
};

}  // namespace torvane::platform::lumora
