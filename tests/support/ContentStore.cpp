/*
 * Serves the published bodies from a thread of its own while the test publishes, stalls and reads
 * counts from another. One mutex guards the bodies, counts and flags on both sides.
 */
#include "support/ContentStore.h"

#include <chrono>
#include <stdexcept>

namespace torvane::testing {

ContentStore::ContentStore() {
    _server.Get(R"(/(.*))", [this](const httplib::Request& request, httplib::Response& response) {
        const std::string name = request.matches[1];
        std::unique_lock lock(_mutex);
        // Counted before the stall and the lookup, so stalled and 404 requests count too.
        ++_requests[name];
        // The wait gives up the mutex, so Publish and the counters still work meanwhile.
        // Stall(false) wakes nobody already waiting, and after 30 s the request is answered
        // normally.
        if (_stall) _released.wait_for(lock, std::chrono::seconds(30), [this] { return _stopping; });
        const auto body = _bodies.find(name);
        if (body == _bodies.end()) {
            response.status = 404;
            response.set_content("not found", "text/plain");
            return;
        }
        response.set_content(body->second, "application/json");
    });
    _port = _server.bind_to_any_port("127.0.0.1");
    if (_port <= 0) throw std::runtime_error("content store: cannot bind 127.0.0.1");
    _thread = std::thread([this] { _server.listen_after_bind(); });
    // Waits at most about a second (500 polls of 2 ms) for the server to run.
    for (int i = 0; i < 500 && !_server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

ContentStore::~ContentStore() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    // Stalled handlers are woken first; otherwise the join could wait out their 30 seconds.
    _released.notify_all();
    _server.stop();
    if (_thread.joinable()) _thread.join();
}

void ContentStore::Publish(const std::string& name, std::string body) {
    std::lock_guard lock(_mutex);
    _bodies[name] = std::move(body);
}

void ContentStore::Stall(bool stall) {
    std::lock_guard lock(_mutex);
    _stall = stall;
}

int ContentStore::Requests(const std::string& name) const {
    std::lock_guard lock(_mutex);
    const auto found = _requests.find(name);
    return found == _requests.end() ? 0 : found->second;
}

int ContentStore::TotalRequests() const {
    std::lock_guard lock(_mutex);
    int total = 0;
    for (const auto& [name, count] : _requests) total += count;
    return total;
}

std::string ContentStore::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(_port) + "/"; }

}  // namespace torvane::testing
