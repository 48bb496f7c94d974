/*
 * Serves one changeable answer at "/" from a background thread, over plain HTTP or TLS. Both
 * public constructors end in the private one that takes a server and an authority text, which
 * registers the handler, binds, starts the thread and waits until the server runs. The answer
 * fields are shared between the test and the server's threads and guarded by _mutex.
 */
#include "support/HttpTimeServer.h"

#include <httplib.h>

#include <stdexcept>

#include "support/TestCertificates.h"

namespace torvane::testing {

HttpTimeServer::SecureListener HttpTimeServer::MakeSecureListener(const std::filesystem::path& folder) {
    const auto authority = TestCertificate::SelfSigned("Torvane Time Test Authority", true);
    const auto certificate = TestCertificate::IssuedBy(authority, "127.0.0.1");
    const auto certificatePath = certificate.WriteTo(folder, "time-service");
    // The server presents the issued certificate, while the caller keeps the authority's, which is
    // the one a client needs to check the chain.
    return {std::make_unique<httplib::SSLServer>(certificatePath.c_str(), (folder / "time-service.key").c_str()),
            authority.CertificatePem()};
}

HttpTimeServer::HttpTimeServer() : HttpTimeServer(std::make_unique<httplib::Server>(), std::string()) {}

HttpTimeServer::HttpTimeServer(const std::filesystem::path& folder) : HttpTimeServer(MakeSecureListener(folder)) {}

HttpTimeServer::HttpTimeServer(SecureListener listener) : HttpTimeServer(std::move(listener.server), std::move(listener.authorityPem)) {}

HttpTimeServer::HttpTimeServer(std::unique_ptr<httplib::Server> server, std::string authorityPem)
    : _server(std::move(server)), _authorityPem(std::move(authorityPem)) {
    // This check and the bind check throw before the thread starts, so no running thread is left
    // behind by a failed construction.
    if (!_server->is_valid()) throw std::runtime_error("HttpTimeServer: certificate or key not usable");
    _server->Get("/", [this](const httplib::Request&, httplib::Response& response) {
        // Counted before the answer is chosen, so redirected requests are included.
        ++_requests;
        std::lock_guard lock(_mutex);
        if (!_location.empty()) {
            response.set_redirect(_location, 302);
            return;
        }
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
    // A stored location takes precedence in the handler, so it has to go for the new body to be
    // served.
    _location.clear();
}

void HttpTimeServer::RedirectTo(std::string location) {
    std::lock_guard lock(_mutex);
    _location = std::move(location);
}

std::string HttpTimeServer::Url() const {
    return std::string(_authorityPem.empty() ? "http" : "https") + "://127.0.0.1:" + std::to_string(_port) + "/";
}

}  // namespace torvane::testing
