#pragma once

#include <memory>
#include <string>

using SSL_CTX = struct ssl_ctx_st;
using SSL = struct ssl_st;

namespace torvane::platform::lumora {

// One OpenSSL context, client or server side. A client context always verifies the server's
// chain and name: a connection that cannot prove the server is refused, never carried on in the
// clear.
class TlsContext {
public:
    // The server's chain is checked against the PEM CA file; an empty path uses the system's store.
    // None (with `error` set) when the file cannot be read.
    static std::shared_ptr<TlsContext> ForClient(const std::string& caFile, std::string& error);
    static std::shared_ptr<TlsContext> ForServer(const std::string& certificateFile, const std::string& keyFile, std::string& error);

    ~TlsContext();
    TlsContext(const TlsContext&) = delete;
    TlsContext& operator=(const TlsContext&) = delete;

    // A session over the socket, checked against `host` (a DNS name or an IP address) on the client
    // side. None when OpenSSL refuses.
    SSL* NewSession(int socket, const std::string& host) const;
    bool IsServer() const { return _server; }

private:
    TlsContext(SSL_CTX* context, bool server) : _context(context), _server(server) {}

    SSL_CTX* _context;
    bool _server;
};

// The text of OpenSSL's latest error on this thread, drained.
std::string TakeTlsError();

}  // namespace torvane::platform::lumora
