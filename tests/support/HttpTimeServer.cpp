#include "support/HttpTimeServer.h"

#include <httplib.h>

#include <stdexcept>

namespace torvane::testing {

HttpTimeServer::HttpTimeServer() : _server(std::make_unique<httplib::Server>()) {
    _server->Get("/", [this](const httplib::Request&, httplib::Response& response) {
        ++_requests;
        std::lock_guard lock(_mutex);
        response.status = _status;
        response.set_content(_body, "text/plain");
    });
    _port = _server->bind_to_any_port("127.0.0.1");
    if (_port <= 0) throw std::runtime_error("HttpTimeServer: cannot bind");
    _thread = std::thread([this] { _server->listen_after_bind(); });
    // stop() only reaches a server whose accept loop runs.
    while (!_server->is_running()) std::this_thread::yield();
}

HttpTimeServer::~HttpTimeServer() {
    _server->stop();
    _thread.join();
}

void HttpTimeServer::Answer(std::string body, int status) {
    std::lock_guard lock(_mutex);
    _body = std::move(body);
    _status = status;
}

std::string HttpTimeServer::Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/"; }

}  // namespace torvane::testing
