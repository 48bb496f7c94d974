/*
 * Drives a metagame client by hand, one named call after another, and prints what each call got
 * back. Run dispatches the names; the connecting calls replace _client, and only Connect leaves a
 * _requestHandler, which the request calls need. Each wait goes through Pump, which turns the main
 * loop on the calling thread until the task completes or the time limit passes. Calls therefore
 * depend on their order: a request needs an earlier "connect" with no "connect-offline" in
 * between.
 */
#include "cli/MetagameInitializerTest.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <ostream>
#include <thread>

#include "metagame/client/MetagameRequestHandler.h"
#include "metagame/client/OfflineMetagameClient.h"
#include "metagame/client/ThrottleProxy.h"
#include "metagame/lumora/LumoraMetagameClient.h"
#include "metagame/providers/MetagameRoutes.h"
#include "platform/engine/core/MainLoop.h"

namespace torvane {

namespace {

using Clock = std::chrono::steady_clock;
using MetagameClient::ErrorResponsePtr;

constexpr double kFrame = 0.02;
constexpr double kConnectTimeoutSeconds = 5.0;
// Every call of the client ends by itself well before this.
constexpr auto kCallLimit = std::chrono::seconds(30);
constexpr std::string_view HashRoute = "metagame.metagameHandler.metagamehash";
// The .invalid domain is reserved and never names a real host.
constexpr std::string_view OfflineHost = "offline.invalid";

// IsCall accepts exactly these names, and AllCalls returns them in this order.
constexpr std::array Calls{std::string_view("connect"),           std::string_view("connect-offline"),
                           std::string_view("request-queue"),     std::string_view("request-queue-no-response"),
                           std::string_view("request-off-queue"), std::string_view("disconnect")};

// What the offline client answers to authentication.
constexpr std::string_view AuthenticateResponse =
    R"({"response":{"player":{"name":"Offline Player","softCurrency":1000,"hardCurrency":50,"paying":false,"xp":0,"level":1,)"
    R"("elo":1000,"trueElo":1000.0,"score":0,"rank":0,"league":0,"battles":0,"wins":0,"loses":0,"kills":0,"deaths":0,)"
    R"("distanceRun":0,"updatedAt":null,"vipExpiration":"2000-01-01T00:00:00.0000000Z"}}})";

// Returns false if the task is still open after kCallLimit, and its Result must then not be read.
// The wait runs frames instead of blocking, so that work done on the main loop can go on and
// complete the task. The limit is measured on the steady clock, which changes to the system time
// do not affect.
template <typename T>
bool Pump(const Task<T>& task) {
    const auto deadline = Clock::now() + kCallLimit;
    while (!task.IsCompleted()) {
        if (Clock::now() > deadline) return false;
        platform::engine::MainLoop::RunFrame(kFrame);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The answer as one line: the error, or the record as JSON.
template <typename T>
bool Print(const std::string& call, const Task<MetagameClient::TypedResult<T>>& task, std::ostream& out) {
    if (!Pump(task)) {
        out << call << ": no answer\n";
        return false;
    }
    const auto& [error, answer] = task.Result();
    // The answer is dereferenced only once an error is ruled out.
    if (error) {
        out << call << ": error " << error->ToString() << "\n";
        return false;
    }
    out << call << ": " << WriteJsonValue(*answer).dump() << "\n";
    return true;
}

}  // namespace

MetagameInitializerTest::MetagameInitializerTest(std::string host, int port, std::string testToken)
    : _host(std::move(host)), _port(port), _testToken(std::move(testToken)) {}

// The handler reaches the client through the throttle, so it is let go before the client is
// destroyed.
MetagameInitializerTest::~MetagameInitializerTest() {
    _requestHandler.reset();
    if (_client) _client->Destroy();
}

bool MetagameInitializerTest::IsCall(const std::string& call) { return std::find(Calls.begin(), Calls.end(), call) != Calls.end(); }

std::vector<std::string> MetagameInitializerTest::AllCalls() { return {Calls.begin(), Calls.end()}; }

// Leaves out "connect-offline", which would drop the handler the three requests need.
std::vector<std::string> MetagameInitializerTest::DefaultCalls() {
    return {"connect", "request-queue", "request-queue-no-response", "request-off-queue", "disconnect"};
}

int MetagameInitializerTest::Run(const std::vector<std::string>& calls, std::ostream& out, std::ostream& err) {
    for (const auto& call : calls) {
        bool done = false;
        if (call == "connect") {
            done = Connect(out, err);
        } else if (call == "connect-offline") {
            done = ConnectOffline(out, err);
        } else if (call == "disconnect") {
            done = Disconnect(out);
        } else {
            // Any other name lands here, and Request sends one it does not recognise as
            // "request-queue-no-response"; check names with IsCall beforehand.
            done = Request(call, out, err);
        }
        // Later calls build on earlier ones, so the first failure ends the run.
        if (!done) return 1;
    }
    return 0;
}

bool MetagameInitializerTest::Connect(std::ostream& out, std::ostream& err) {
    platform::lumora::LumoraClientSettings settings;
    settings.connectTimeoutSeconds = kConnectTimeoutSeconds;
    auto client = std::make_shared<MetagameClient::LumoraMetagameClient>(settings);
    // A second connect leaves the first client to itself, as the screen does.
    _client = client;
    // Dropped before the attempt, so that after a failed connect requests are refused instead of
    // going to the former client.
    _requestHandler.reset();
    // Shared with the subscription below, which can outlive this method because _client keeps the
    // client; a reference to a local string would dangle.
    auto failure = std::make_shared<std::string>();
    client->OnFailedToConnect.Subscribe(
        [failure](const std::string& error, const std::string& description) { *failure = description.empty() ? error : description; });
    client->OnDisconnected.Subscribe([](const std::string&, const std::string&) {});
    const auto connected = client->Connect(_host, _port);
    if (!Pump(connected) || !connected.Result()) {
        err << "torvane: no metagame server at " << _host << ":" << _port << (failure->empty() ? "" : ": " + *failure) << "\n";
        return false;
    }
    out << "connect: connected to " << _host << ":" << _port << "\n";
    // Only requests made through the handler are throttled; the authentication below goes straight
    // to the client. The handler stays in place even if that sign-in is refused.
    _requestHandler = MetagameClient::MetagameRequestHandler::Create(
        std::make_shared<MetagameClient::ThrottleProxy>(client, ThrottleLatency, ThrottleVariance));
    // The connection stands either way; a refused sign-in fails the call.
    if (!Print("connect: authenticate",
               client->Request<UserProfileResponse>(std::string(MetagameRoutes::Authenticate), {{"AccessToken", _testToken}}), out)) {
        err << "torvane: the metagame server at " << _host << ":" << _port << " did not sign in the test token\n";
        return false;
    }
    return true;
}

bool MetagameInitializerTest::ConnectOffline(std::ostream& out, std::ostream&) {
    // Answers are looked up by route, and authentication is the one route given an answer.
    auto client = std::make_shared<MetagameClient::OfflineMetagameClient>(
        std::map<std::string, std::string>{{std::string(MetagameRoutes::Authenticate), std::string(AuthenticateResponse)}});
    _client = client;
    _requestHandler.reset();
    const auto connected = client->Connect(std::string(OfflineHost), _port);
    if (!Pump(connected) || !connected.Result()) return false;
    out << "connect-offline: connected\n";
    // The result of Print is ignored on purpose: the call succeeds once connected, whatever
    // authentication answers.
    Print("connect-offline: authenticate", client->Request<UserProfileResponse>(std::string(MetagameRoutes::Authenticate), Json::object()),
          out);
    return true;
}

// All three request calls send the same route and parameters and differ only in the handler method
// used. Without a handler the call fails before anything is sent.
bool MetagameInitializerTest::Request(const std::string& call, std::ostream& out, std::ostream& err) {
    if (!_requestHandler) {
        err << "torvane: " << call << " needs a connection made by connect first\n";
        return false;
    }
    const Json parameters{{"fileName", "league"}};
    const std::string route(HashRoute);
    if (call == "request-queue") return Print(call, _requestHandler->Request<HashResponse>(route, parameters), out);
    if (call == "request-off-queue") return Print(call, _requestHandler->RequestOffQueue<HashResponse>(route, parameters), out);
    // This overload yields no record, only an error pointer; null means the request succeeded.
    const auto sent = _requestHandler->Request(route, parameters);
    if (!Pump(sent)) {
        out << call << ": no answer\n";
        return false;
    }
    if (const ErrorResponsePtr& error = sent.Result()) {
        out << call << ": error " << error->ToString() << "\n";
        return false;
    }
    out << call << ": done\n";
    return true;
}

// Succeeds even when nothing was connected. Client and handler are both kept, so a later request
// is still passed to the handler and not refused here.
bool MetagameInitializerTest::Disconnect(std::ostream& out) {
    if (_client) _client->Disconnect();
    out << "disconnect: done\n";
    return true;
}

}  // namespace torvane
