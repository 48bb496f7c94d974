/*
 * Runs an httplib TLS server on a thread of its own: the constructor loads the certificate, Start
 * binds and listens, and the destructor stops and joins.
 */
#include "support/TestHttpsServer.h"

#include <chrono>
#include <stdexcept>

namespace torvane::testing {

TestHttpsServer::TestHttpsServer(const std::filesystem::path& certificate, const std::filesystem::path& key)
    : _server(certificate.c_str(), key.c_str()) {
    if (!_server.is_valid()) throw std::runtime_error("test HTTPS server: certificate or key not usable");
}

TestHttpsServer::~TestHttpsServer() {
    _server.stop();
    // Joining must follow stop, which makes the listening call return; a server never started has
    // no thread.
    if (_thread.joinable()) _thread.join();
}

void TestHttpsServer::Start() {
    // Binding before the thread starts means the port is known when Start returns.
    _port = _server.bind_to_any_port("127.0.0.1");
    if (_port <= 0) throw std::runtime_error("test HTTPS server: cannot bind 127.0.0.1");
    _thread = std::thread([this] { _server.listen_after_bind(); });
    // Waits in 2 ms steps, 500 at most, or about a second.
    for (int i = 0; i < 500 && !_server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

std::string TestHttpsServer::BaseUrl() const { return "https://127.0.0.1:" + std::to_string(_port); }

}  // namespace torvane::testing
