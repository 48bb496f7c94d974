/*
 * Runs LumoraClient against a real FrameServer over loopback, covering requests, pushes, state
 * changes and TLS. Client and server share one thread: PumpUntil calls the server's Poll and the
 * client's Update in turn until a condition holds or time runs out. ScriptedServer chooses its
 * reaction by route name, Watch records each state change with the client's state at that moment,
 * and Outcome counts callbacks so that a request ending twice is noticed. The TLS tests add
 * certificates made for the run and, in one case, a relay that records the bytes in between.
 */
#include "platform/lumora/client/LumoraClient.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <source_location>
#include <string>
#include <vector>

#include "platform/lumora/client/FrameServer.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/TestCertificates.h"
#include "support/WaitFor.h"

namespace torvane::platform::lumora {
namespace {

using Clock = std::chrono::steady_clock;

FrameServerSettings Heartbeat(double seconds) {
    FrameServerSettings settings;
    settings.heartbeatSeconds = seconds;
    return settings;
}
FrameServerSettings Secured(std::shared_ptr<TlsContext> tls) {
    FrameServerSettings settings;
    settings.tls = std::move(tls);
    return settings;
}
LumoraClientSettings WithTls(LumoraClientSettings::Tls tls) {
    LumoraClientSettings settings;
    settings.tls = tls;
    // Stays below the five seconds of PumpUntil, so a connect that hangs is reported as failed
    // before the test gives up.
    settings.connectTimeoutSeconds = 2;
    return settings;
}

// A framework server whose routes behave as their names say.
class ScriptedServer {
public:
    // The handlers capture `this` while `_server` is still being built, which works because they
    // run only later, when requests are served. It also ties them to this address, so the object
    // must not be moved.
    explicit ScriptedServer(FrameServerSettings settings = {}) : _server(Handlers()) {
        std::string error;
        if (!_server.Listen(settings, error)) throw std::runtime_error(error);
    }

    FrameServer& Server() { return _server; }
    int Port() const { return _server.Port(); }
    // Holds the body of each request in order of arrival, whether or not it is answered. An empty
    // list shows that no request got through.
    std::vector<std::string> bodies;

private:
    // The routes are tested one by one with no fallback, so a misspelled route behaves like
    // "test.silent" and its request ends by timing out.
    FrameServer::Handlers Handlers() {
        return {.connected = {},
                .request =
                    [this](FrameServer::SessionId session, std::uint32_t id, const std::string& route, const std::string& body) {
                        bodies.push_back(body);
                        if (route == "test.echo") _server.Answer(session, id, body);
                        // No text at all, unlike "test.echo" with an empty body, which answers
                        // with an empty text.
                        if (route == "test.empty") _server.Answer(session, id, std::nullopt);
                        if (route == "test.fail") _server.AnswerError(session, id, "410", "Gone", {{"Reason", "test"}});
                        // Sends no metadata, so that the client can be checked for reporting none
                        // instead of an empty map.
                        if (route == "test.failBare") _server.AnswerError(session, id, "500", "");
                        if (route == "test.drop") _server.Drop(session);
                        if (route == "test.kick") _server.Kick(session, "Banned", "by the test");
                        if (route == "test.push") {
                            // The push goes out before the answer. As both use one connection, a
                            // client that has the answer has been sent the push already.
                            _server.Push(session, "test.pushed", body);
                            _server.Answer(session, id, std::nullopt);
                        }
                        // "test.silent" is never answered.
                    },
                .closed = {}};
    }

    FrameServer _server;
};

// Bytes shuttled between a client and a server, recorded on the way.
class RecordingRelay {
public:
    explicit RecordingRelay(int targetPort) : _targetPort(targetPort) {
        // Non-blocking, so that Pump returns at once while no client has connected.
        _listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(_listener, 4);
        ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
        // The port was left at 0, so the system picked a free one and getsockname has just written
        // it into `address`.
        _port = ntohs(address.sin_port);
    }
    ~RecordingRelay() {
        // A value of -1 marks a socket that was never opened, as when no client came.
        for (const int socket : {_listener, _client, _server}) {
            if (socket >= 0) ::close(socket);
        }
    }
    int Port() const { return _port; }
    // Both directions share this one record, in the order in which the relay moved the bytes.
    const std::string& Seen() const { return _seen; }

    // Serves a single client. The first call that finds one also opens the connection to the
    // server; each call then moves at most one chunk each way, so it has to be repeated for as
    // long as traffic is expected.
    void Pump() {
        if (_client < 0) {
            _client = ::accept4(_listener, nullptr, nullptr, SOCK_NONBLOCK);
            if (_client < 0) return;
            // This connect may block without stalling the shared thread, because the listen queue
            // completes it before the server is polled.
            _server = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(static_cast<std::uint16_t>(_targetPort));
            ::connect(_server, reinterpret_cast<sockaddr*>(&address), sizeof address);
        }
        Move(_client, _server);
        Move(_server, _client);
    }

private:
    // Takes at most 4096 bytes; anything beyond that waits for the next Pump. Nothing to read, the
    // end of the stream and an error are treated alike: nothing is recorded or forwarded.
    void Move(int from, int to) {
        char buffer[4096];
        const ssize_t read = ::recv(from, buffer, sizeof buffer, MSG_DONTWAIT);
        if (read <= 0) return;
        // Recorded exactly as received, before forwarding, so the record shows what an observer
        // between the two ends would see.
        _seen.append(buffer, static_cast<std::size_t>(read));
        ::send(to, buffer, static_cast<std::size_t>(read), MSG_NOSIGNAL);
    }

    int _targetPort;
    int _listener = -1;
    int _client = -1;
    int _server = -1;
    int _port = 0;
    std::string _seen;
};

struct StateChange {
    LumoraNetWorkState state;
    // Read inside the handler, not afterwards, so it shows whether the client had already settled
    // when it raised the event.
    LumoraClientState clientStateWhenRaised;
    // Empty when the event came without an error.
    std::string error;
};

class LumoraClientTest : public ::testing::Test {
protected:
    // Has to be called before Connect to catch the changes that connecting brings. The handler
    // keeps references to the client and the fixture.
    void Watch(LumoraClient& client) {
        client.NetWorkStateChangedEvent.Subscribe([this, &client](LumoraNetWorkState state, const std::optional<NetworkError>& error) {
            changes.push_back({state, client.State(), error ? error->Error : ""});
        });
    }
    // Searches the whole history, so a test that runs several cases has to clear `changes` between
    // them.
    bool Saw(LumoraNetWorkState state) const {
        return std::any_of(changes.begin(), changes.end(), [state](const StateChange& change) { return change.state == state; });
    }
    // Serves, relays and updates until `done` holds, for at most five seconds.
    ::testing::AssertionResult PumpUntil(const std::function<bool()>& done, std::vector<std::function<void()>> pumps,
                                         std::source_location caller = std::source_location::current()) {
        // One round runs the pumps in the order given. Leaving out an end that has to act, such as
        // the relay, would let the wait run to its limit.
        const auto frame = [&pumps] {
            for (auto& pump : pumps) pump();
        };
        // No pause is needed between rounds, as polling the server can itself wait for a moment.
        // Passing `caller` on keeps the location of the waiting test instead of this line.
        return testing::WaitFor(done, {.frame = frame, .limit = std::chrono::seconds(5), .pause = {}}, caller);
    }
    // Pumps only the server and the client, so a connection through a relay needs a PumpUntil of
    // its own.
    bool Connect(LumoraClient& client, ScriptedServer& server, const std::string& host = "127.0.0.1") {
        client.Connect(host, server.Port());
        return PumpUntil([&] { return client.State() == LumoraClientState::Connected; },
                         {[&] { server.Server().Poll(1); }, [&] { client.Update(); }});
    }
    // The result refers to `server`, which must outlive it.
    std::function<void()> Serving(ScriptedServer& server) {
        return [&server] { server.Server().Poll(1); };
    }

    std::vector<StateChange> changes;
};

struct Outcome {
    // Counts answers and errors together, so 1 means that exactly one of the two handlers ran,
    // once.
    int calls = 0;
    // Empty both before any call and after an answer without text; only `calls` tells these apart.
    std::optional<std::string> answer;
    std::optional<LumoraError> error;
};

// The handler writes through the reference, so the Outcome has to live until the request has
// ended.
LumoraClient::AnswerHandler AnswerInto(Outcome& outcome) {
    return [&outcome](const std::optional<std::string>& answer) {
        ++outcome.calls;
        outcome.answer = answer;
    };
}
LumoraClient::ErrorHandler ErrorInto(Outcome& outcome) {
    return [&outcome](const LumoraError& error) {
        ++outcome.calls;
        outcome.error = error;
    };
}

TEST_F(LumoraClientTest, DeliversEachAnswerErrorAndPushToItsOwnCaller) {
    ScriptedServer server;
    LumoraClient client;
    Watch(client);
    ASSERT_TRUE(Connect(client, server));
    // The host is loopback and the settings are the default ones, which leaves the connection
    // plain.
    EXPECT_FALSE(client.UsesTls());

    std::vector<std::string> pushes;
    client.OnRoute("test.pushed", [&](const std::string& message) { pushes.push_back(message); });
    Outcome echo, emptyText, empty, failed, bare, pushed;
    client.Request("test.echo", R"({"a":1})", 5, AnswerInto(echo), ErrorInto(echo));
    client.Request("test.echo", "", 5, AnswerInto(emptyText), ErrorInto(emptyText));
    client.Request("test.empty", "{}", 5, AnswerInto(empty), ErrorInto(empty));
    client.Request("test.fail", "{}", 5, AnswerInto(failed), ErrorInto(failed));
    client.Request("test.failBare", "{}", 5, AnswerInto(bare), ErrorInto(bare));
    client.Request("test.push", R"({"p":2})", 5, AnswerInto(pushed), ErrorInto(pushed));
    EXPECT_EQ(echo.calls + failed.calls, 0) << "callbacks wait for Update";

    // The server answers as it reads, over one connection, so once `bare` has its answer the four
    // requests before it have theirs. The answer to `pushed` may still be on its way, which is why
    // its count is checked only at the end.
    ASSERT_TRUE(PumpUntil([&] { return bare.calls == 1 && pushes.size() == 1; }, {Serving(server), [&] { client.Update(); }}));

    EXPECT_EQ(echo.answer, std::optional<std::string>(R"({"a":1})"));
    // An answer with an empty text and an answer without any text stay apart on the wire.
    EXPECT_EQ(emptyText.answer, std::optional<std::string>(""));
    EXPECT_EQ(empty.calls, 1);
    // An answer without text is neither a text nor an error, so the call count above is the only
    // sign of it.
    EXPECT_FALSE(empty.answer.has_value());
    EXPECT_FALSE(empty.error.has_value());
    ASSERT_TRUE(failed.error.has_value());
    EXPECT_EQ(failed.error->Code, "410");
    EXPECT_EQ(failed.error->Msg, "Gone");
    ASSERT_TRUE(failed.error->Metadata.has_value());
    EXPECT_EQ(failed.error->Metadata->at("Reason"), "test");
    ASSERT_TRUE(bare.error.has_value());
    // The server gave no metadata, so the field must be absent and not just empty.
    EXPECT_FALSE(bare.error->Metadata.has_value());
    EXPECT_EQ(pushes, std::vector<std::string>{R"({"p":2})"});

    client.OffRoute("test.pushed");
    Outcome again;
    client.Request("test.push", "{}", 5, AnswerInto(again), ErrorInto(again));
    ASSERT_TRUE(PumpUntil([&] { return again.calls == 1; }, {Serving(server), [&] { client.Update(); }}));
    // The server sends the push before the answer, so it should have arrived by now; the extra
    // rounds give a late one time to show up.
    for (int i = 0; i < 20; ++i) server.Server().Poll(1), client.Update();
    EXPECT_EQ(pushes.size(), 1u) << "no push after OffRoute";
    // Checked after all the pumping, so that a second callback to an earlier request would be
    // counted too.
    for (const auto* outcome : {&echo, &emptyText, &empty, &failed, &bare, &pushed, &again}) {
        EXPECT_EQ(outcome->calls, 1);
    }
    EXPECT_FALSE(pushed.error.has_value());
}

// Every way a request can end without its answer still ends it, once, with the client's error.
TEST_F(LumoraClientTest, EndsEveryRequestExactlyOnce) {
    struct Case {
        const char* name;
        // Starts the request under test and brings about its end; only that request reports into
        // the Outcome.
        std::function<void(LumoraClient&, ScriptedServer&, Outcome&)> act;
        const char* code;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"made while not connected",
         [](LumoraClient& client, ScriptedServer&, Outcome& outcome) {
             // There is no connection, so the error is known at once, but it still has to wait for
             // an Update.
             client.Request("test.echo", "{}", 5, AnswerInto(outcome), ErrorInto(outcome));
             EXPECT_EQ(outcome.calls, 0) << "not even this error comes inside Request";
         },
         "503", "Not connected"},
        {"timed out",
         [](LumoraClient& client, ScriptedServer&, Outcome& outcome) {
             // The server never answers this route, so only the limit of 50 ms can end the
             // request.
             client.Request("test.silent", "{}", 0.05, AnswerInto(outcome), ErrorInto(outcome));
         },
         "504", "Request timed out"},
        {"connection dropped by the server",
         [](LumoraClient& client, ScriptedServer&, Outcome& outcome) {
             client.Request("test.silent", "{}", 5, AnswerInto(outcome), ErrorInto(outcome));
             // The drop is asked for second, so the silent request is already waiting when the
             // connection goes. This one has no handlers, and `outcome` belongs to the silent one
             // alone.
             client.Request("test.drop", "{}", 5, {}, {});
         },
         "503", "Connection lost"},
        {"connection closed by the client",
         [](LumoraClient& client, ScriptedServer&, Outcome& outcome) {
             client.Request("test.silent", "{}", 5, AnswerInto(outcome), ErrorInto(outcome));
             client.Disconnect();
         },
         "503", "Connection lost"},
        {"client disposed",
         [](LumoraClient& client, ScriptedServer&, Outcome& outcome) {
             client.Request("test.silent", "{}", 5, AnswerInto(outcome), ErrorInto(outcome));
             client.Dispose();
             // Nothing has been pumped since the request, so this call can only come from within
             // Dispose.
             EXPECT_EQ(outcome.calls, 1) << "Dispose ends its requests itself";
         },
         "503", "Client disposed"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        ScriptedServer server;
        LumoraClient client;
        // The case is recognised by its name; renaming the row would connect it first and defeat
        // its purpose.
        if (std::string(testCase.name) != "made while not connected") {
            ASSERT_TRUE(Connect(client, server));
        }
        Outcome outcome;
        testCase.act(client, server, outcome);
        ASSERT_TRUE(PumpUntil([&] { return outcome.calls > 0; }, {Serving(server), [&] { client.Update(); }}));
        // Ten more rounds give a wrong second callback the chance to arrive before the count is
        // checked.
        for (int i = 0; i < 10; ++i) server.Server().Poll(1), client.Update();
        EXPECT_EQ(outcome.calls, 1);
        ASSERT_TRUE(outcome.error.has_value());
        EXPECT_EQ(outcome.error->Code, testCase.code);
        EXPECT_EQ(outcome.error->Msg, testCase.message);
    }
}

// A handler that reads the state when told of a disconnection or a kick always finds it settled.
TEST_F(LumoraClientTest, SettlesTheStateBeforeRaisingDisconnectedOrKicked) {
    struct Case {
        const char* name;
        std::function<void(LumoraClient&, ScriptedServer&)> act;
        LumoraNetWorkState raised;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"server drops", [](LumoraClient& client, ScriptedServer&) { client.Request("test.drop", "{}", 5, {}, {}); },
         LumoraNetWorkState::Disconnected, "ConnectionLost"},
        {"server kicks", [](LumoraClient& client, ScriptedServer&) { client.Request("test.kick", "{}", 5, {}, {}); },
         LumoraNetWorkState::Kicked, "Banned"},
        {"client disconnects", [](LumoraClient& client, ScriptedServer&) { client.Disconnect(); }, LumoraNetWorkState::Disconnected,
         "Disconnect"},
        {"server hangs", [](LumoraClient&, ScriptedServer& server) { server.Server().SetMuted(true); }, LumoraNetWorkState::Disconnected,
         "Timeout"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Saw looks through the whole list, so an ending left by the previous case would stop the
        // wait too early.
        changes.clear();
        // With a heartbeat every 50 ms, the silence of a muted server is noticed well within the
        // limit of PumpUntil.
        ScriptedServer server(Heartbeat(0.05));
        LumoraClient client;
        Watch(client);
        ASSERT_TRUE(Connect(client, server));
        testCase.act(client, server);
        ASSERT_TRUE(PumpUntil([&] { return Saw(testCase.raised); }, {Serving(server), [&] { client.Update(); }}));
        // A kick is followed by the loss of its connection, and these rounds let a second ending
        // show if one were raised.
        for (int i = 0; i < 10; ++i) server.Server().Poll(1), client.Update();
        const auto& last = changes.back();
        EXPECT_EQ(last.state, testCase.raised);
        // The handler must already find the client back in Inited, not still Connected.
        EXPECT_EQ(last.clientStateWhenRaised, LumoraClientState::Inited);
        EXPECT_EQ(last.error, testCase.error);
        // Counts both kinds of ending together, so a kick that also raised Disconnected would give
        // 2 and fail.
        EXPECT_EQ(std::count_if(changes.begin(), changes.end(),
                                [](const StateChange& change) {
                                    return change.state == LumoraNetWorkState::Disconnected || change.state == LumoraNetWorkState::Kicked;
                                }),
                  1)
            << "one ending, never two";
    }
}

TEST_F(LumoraClientTest, KeepsAnIdleConnectionAliveWithHeartbeats) {
    ScriptedServer server(Heartbeat(0.03));
    LumoraClient client;
    Watch(client);
    ASSERT_TRUE(Connect(client, server));
    // 300 ms is ten heartbeat intervals without any request, so the connection has to outlast
    // several missed-heartbeat limits on heartbeats alone.
    const auto until = Clock::now() + std::chrono::milliseconds(300);
    while (Clock::now() < until) server.Server().Poll(1), client.Update();
    EXPECT_EQ(client.State(), LumoraClientState::Connected);
    EXPECT_EQ(server.Server().Sessions().size(), 1u);
}

TEST_F(LumoraClientTest, ReportsAFailedConnectOnce) {
    int closedPort = 0;
    {
        // Listening once and then closing yields a port that was free a moment ago, so no one
        // should answer on it.
        ScriptedServer gone;
        closedPort = gone.Port();
    }
    LumoraClient client;
    Watch(client);
    client.Connect("127.0.0.1", closedPort);
    ASSERT_TRUE(PumpUntil([&] { return Saw(LumoraNetWorkState::FailToConnect); }, {[&] { client.Update(); }}));
    EXPECT_EQ(client.State(), LumoraClientState::Inited);
    // The state was Inited inside the handler too, and not only after the event had been handled.
    EXPECT_EQ(changes.back().clientStateWhenRaised, LumoraClientState::Inited);
}

// A frame the client cannot read is dropped; the connection and the frames after it live on.
TEST_F(LumoraClientTest, DropsAMalformedPushAndReadsTheNextOne) {
    // The test plays the server with a bare socket, because it has to send bytes that EncodeFrame
    // would not produce.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::listen(listener, 1);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);

    testing::LogCapture log;
    LumoraClient client;
    Watch(client);
    std::vector<std::string> pushes;
    client.OnRoute("test.pushed", [&](const std::string& message) { pushes.push_back(message); });
    // The port was chosen by the system and read back with getsockname above.
    client.Connect("127.0.0.1", ntohs(address.sin_port));
    int peer = -1;
    ASSERT_TRUE(PumpUntil([&] { return (peer = ::accept(listener, nullptr, nullptr)) >= 0; }, {[&] { client.Update(); }}));
    // This peer sends no heartbeats after its first bytes, so its acknowledgement announces an
    // interval of 0.
    const std::string ack = EncodeFrame(Frame{FrameKind::HandshakeAck, 0, {}, true, R"({"heartbeat":0})"});
    // A push whose route length runs past its frame, then a sound one.
    const std::string broken = std::string("\0\0\0\x04", 4) + static_cast<char>(FrameKind::Push) + std::string("\0\x50\x41", 3);
    const std::string sound = EncodeFrame(Frame{FrameKind::Push, 0, "test.pushed", true, "after"});
    // Sent in one piece, so the sound push already waits behind the broken one. The client reaches
    // it only by skipping exactly the 8 bytes of the broken frame.
    const std::string bytes = ack + broken + sound;
    ASSERT_EQ(::send(peer, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));

    ASSERT_TRUE(PumpUntil([&] { return !pushes.empty(); }, {[&] { client.Update(); }}));
    EXPECT_EQ(pushes, std::vector<std::string>{"after"});
    // A client that dropped the connection over the broken frame would be back in Inited.
    EXPECT_EQ(client.State(), LumoraClientState::Connected);
    EXPECT_TRUE(log.Contains("dropped a malformed frame"));
    ::close(peer);
    ::close(listener);
}

TEST_F(LumoraClientTest, ChoosesTlsForEveryHostButLoopbackUnlessTold) {
    using Tls = LumoraClientSettings::Tls;
    struct Case {
        Tls tls;
        const char* host;
        bool wanted;
    };
    // Loopback means the whole 127 block and not a single address; the row starting with 128 lies
    // just past it. The last two rows show that On and Off each override what the host alone would
    // decide.
    const Case cases[] = {
        {Tls::Automatic, "127.0.0.1", false}, {Tls::Automatic, "127.4.5.6", false},  {Tls::Automatic, "localhost", false},
        {Tls::Automatic, "::1", false},       {Tls::Automatic, "203.0.113.7", true}, {Tls::Automatic, "metagame.example", true},
        {Tls::Automatic, "128.0.0.1", true},  {Tls::On, "127.0.0.1", true},          {Tls::Off, "203.0.113.7", false},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(LumoraClient::WantsTls(WithTls(testCase.tls), testCase.host), testCase.wanted) << testCase.host;
    }
}

class LumoraClientTlsTest : public LumoraClientTest {
protected:
    void SetUp() override {
        authority = testing::TestCertificate::SelfSigned("Torvane Test CA", true);
        const auto serverCertificate = testing::TestCertificate::IssuedBy(authority, "127.0.0.1");
        caFile = authority.WriteTo(folder.Path(), "ca").string();
        // Writing under the name "server" also puts the key beside the certificate as
        // "server.key", which is loaded below.
        const auto certificateFile = serverCertificate.WriteTo(folder.Path(), "server");
        std::string error;
        tls = TlsContext::ForServer(certificateFile.string(), (folder.Path() / "server.key").string(), error);
        ASSERT_TRUE(tls) << error;
    }

    testing::TempFolder folder;
    testing::TestCertificate authority;
    std::string caFile;
    std::shared_ptr<TlsContext> tls;
};

// The login secret and the answer's token cross only inside TLS records.
TEST_F(LumoraClientTlsTest, KeepsSecretsOffTheWire) {
    ScriptedServer server(Secured(tls));
    RecordingRelay relay(server.Port());
    // Automatic alone would leave loopback plain, so naming a CA file has to be what turns TLS on;
    // UsesTls confirms it below.
    LumoraClient client(caFile);
    Watch(client);
    client.Connect("127.0.0.1", relay.Port());
    ASSERT_TRUE(PumpUntil([&] { return client.State() == LumoraClientState::Connected; },
                          {Serving(server), [&] { relay.Pump(); }, [&] { client.Update(); }}));
    EXPECT_TRUE(client.UsesTls());

    const std::string secret = R"({"PlayerID":"5ec2e7a1-0b7d-4f7e-9a51-0d3c1f2e9b77"})";
    Outcome outcome;
    client.Request("test.echo", secret, 5, AnswerInto(outcome), ErrorInto(outcome));
    ASSERT_TRUE(PumpUntil([&] { return outcome.calls == 1; }, {Serving(server), [&] { relay.Pump(); }, [&] { client.Update(); }}));
    // Both ends must have seen the full text. Otherwise its absence from the record would prove
    // nothing.
    EXPECT_EQ(outcome.answer, std::optional<std::string>(secret));
    EXPECT_EQ(server.bodies, std::vector<std::string>{secret});
    // Shows that the relay really carried the traffic; the two searches below would also succeed
    // on an empty record.
    EXPECT_GT(relay.Seen().size(), 200u);
    // The first part of the identifier is enough to search for, and the record covers both the
    // request and the echoed answer.
    EXPECT_EQ(relay.Seen().find("5ec2e7a1"), std::string::npos);
    EXPECT_EQ(relay.Seen().find("test.echo"), std::string::npos);
}

TEST_F(LumoraClientTlsTest, RefusesAServerItCannotTrust) {
    ScriptedServer server(Secured(tls));
    // A proper authority in its own right, but not the one that issued the server's certificate,
    // so the refusal is about trust and not about an unusable file.
    const auto stranger = testing::TestCertificate::SelfSigned("Someone Else", true);
    const auto strangerFile = stranger.WriteTo(folder.Path(), "stranger").string();
    LumoraClient client(strangerFile);
    Watch(client);
    client.Connect("127.0.0.1", server.Port());
    // The refusal has to surface as a failed connect, so the client never counts as connected to a
    // server it could not verify.
    ASSERT_TRUE(PumpUntil([&] { return Saw(LumoraNetWorkState::FailToConnect); }, {Serving(server), [&] { client.Update(); }}));
    EXPECT_EQ(client.State(), LumoraClientState::Inited);
    EXPECT_TRUE(server.bodies.empty());
}

// A plain client cannot fall back into the clear against a TLS server: the server drops it.
TEST_F(LumoraClientTlsTest, APlainClientNeverReachesATlsServer) {
    ScriptedServer server(Secured(tls));
    // Off is set outright, so the client does not try TLS at all.
    LumoraClient client(WithTls(LumoraClientSettings::Tls::Off));
    Watch(client);
    client.Connect("127.0.0.1", server.Port());
    ASSERT_TRUE(PumpUntil([&] { return Saw(LumoraNetWorkState::FailToConnect); }, {Serving(server), [&] { client.Update(); }}));
    EXPECT_TRUE(server.bodies.empty());
}

}  // namespace
}  // namespace torvane::platform::lumora
