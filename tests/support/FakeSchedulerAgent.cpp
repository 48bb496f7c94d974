/*
 * Runs an HTTP server on a background thread, with answers a test can set and a record of what
 * came in. Handlers run on the server's own threads, so the lists and the hold flags are guarded
 * by _mutex, while the counters and answer settings are atomics. Ping and room requests pass the
 * hold gate first, then are recorded and answered. Tests read copies of the lists, or poll them
 * for one status.
 */
#include "support/FakeSchedulerAgent.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>

#include "support/WaitFor.h"

namespace torvane::testing {

FakeSchedulerAgent::FakeSchedulerAgent(int port) : _server(std::make_unique<httplib::Server>()) {
    _server->Post("/v1/initialize", [this](const httplib::Request&, httplib::Response& response) {
        // Counted before the refusal is looked at, so refused attempts are registrations too.
        ++_registrations;
        response.status = _refuse ? 500 : 200;
    });
    _server->Post("/v1/ping", [this](const httplib::Request& request, httplib::Response& response) {
        // Must come before the lock, because the gate takes the same non-recursive mutex. A held
        // ping is therefore not yet in _pings.
        WaitWhileHeld();
        std::lock_guard lock(_mutex);
        _pings.push_back(request.body);
        response.status = _answerStatus;
        if (_pingAnswerBytes > 0) response.set_content(std::string(_pingAnswerBytes, 'x'), "text/plain");
    });
    _server->Post(R"(/v1/room/(\w+))", [this](const httplib::Request& request, httplib::Response& response) {
        WaitWhileHeld();
        std::lock_guard lock(_mutex);
        // A POST to /v1/room/ready with the body "{}" is stored as status "ready" and metadata
        // "{}".
        _reports.push_back({request.matches[1], request.body});
        response.status = _answerStatus;
    });
    _server->Get("/v1/terminate", [this](const httplib::Request&, httplib::Response& response) {
        // The exchange clears the request while reading it, so one request gives a single "true"
        // and later polls get "false".
        response.set_content(_terminate.exchange(false) ? "true" : "false", "text/plain");
    });
    if (port == 0) {
        _port = _server->bind_to_any_port("127.0.0.1");
    } else if (_server->bind_to_port("127.0.0.1", port)) {
        _port = port;
    }
    _thread = std::thread([this] { _server->listen_after_bind(); });
    // stop() is a no-op until the loop runs.
    while (!_server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeSchedulerAgent::~FakeSchedulerAgent() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    // Held handlers must wake before the server stops, or the join would wait on requests that
    // nobody releases.
    _release.notify_all();
    _server->stop();
    if (_thread.joinable()) _thread.join();
}

std::string FakeSchedulerAgent::Url() const { return "http://127.0.0.1:" + std::to_string(_port); }

void FakeSchedulerAgent::RefuseRegistration(bool refuse) { _refuse = refuse; }

void FakeSchedulerAgent::Hold() {
    std::lock_guard lock(_mutex);
    _holding = true;
}

void FakeSchedulerAgent::Release() {
    {
        std::lock_guard lock(_mutex);
        _holding = false;
    }
    _release.notify_all();
}

void FakeSchedulerAgent::WaitWhileHeld() {
    std::unique_lock lock(_mutex);
    ++_held;
    // Waiting gives up the mutex, so Release can take it and further requests can queue here and
    // be counted in _held.
    _release.wait(lock, [this] { return !_holding || _stopping; });
    --_held;
}

void FakeSchedulerAgent::RequestTerminate() { _terminate = true; }

std::vector<std::string> FakeSchedulerAgent::Pings() const {
    std::lock_guard lock(_mutex);
    return _pings;
}

std::vector<FakeSchedulerAgent::Report> FakeSchedulerAgent::Reports() const {
    std::lock_guard lock(_mutex);
    return _reports;
}

std::vector<std::string> FakeSchedulerAgent::Statuses() const {
    std::vector<std::string> statuses;
    for (const auto& report : Reports()) statuses.push_back(report.status);
    return statuses;
}

::testing::AssertionResult FakeSchedulerAgent::WaitForStatus(const std::string& status, int timeoutMs) const {
    const auto reported = [&] {
        const auto statuses = Statuses();
        return std::find(statuses.begin(), statuses.end(), status) != statuses.end();
    };
    return WaitFor(
        reported,
        {.what = "the status \"" + status + "\"", .limit = std::chrono::milliseconds(timeoutMs), .pause = std::chrono::milliseconds(10)});
}

}  // namespace torvane::testing
