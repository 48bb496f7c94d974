/*
 * Builds OpenSSL contexts for either end of a connection and the sessions that run over them.
 * ForClient and ForServer report failure by returning null with a text from TakeTlsError, and
 * otherwise hand the raw context to a TlsContext, whose destructor frees it. NewSession then ties
 * one session to a socket and, on the client side, to the host name or address the certificate
 * must match.
 */
#include "platform/lumora/client/TlsContext.h"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

namespace torvane::platform::lumora {

// ERR_get_error removes the oldest entry each time, so the loop empties this thread's queue and a
// later failure isn't reported with stale text.
std::string TakeTlsError() {
    std::string text;
    while (const unsigned long code = ERR_get_error()) {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof buffer);
        if (!text.empty()) text += "; ";
        text += buffer;
    }
    return text.empty() ? "unknown TLS error" : text;
}

std::shared_ptr<TlsContext> TlsContext::ForClient(const std::string& caFile, std::string& error) {
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    if (context == nullptr) {
        error = TakeTlsError();
        return nullptr;
    }
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
    const int loaded =
        caFile.empty() ? SSL_CTX_set_default_verify_paths(context) : SSL_CTX_load_verify_locations(context, caFile.c_str(), nullptr);
    if (loaded != 1) {
        error = "cannot read the CA file \"" + caFile + "\": " + TakeTlsError();
        SSL_CTX_free(context);
        return nullptr;
    }
    // The constructor is private, so std::make_shared could not call it. From here on the shared
    // pointer owns the context.
    return std::shared_ptr<TlsContext>(new TlsContext(context, false));
}

std::shared_ptr<TlsContext> TlsContext::ForServer(const std::string& certificateFile, const std::string& keyFile, std::string& error) {
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (context == nullptr) {
        error = TakeTlsError();
        return nullptr;
    }
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    // The key check comes last because it compares the private key with the certificate already
    // loaded; a mismatched pair fails here and not at the first handshake.
    if (SSL_CTX_use_certificate_chain_file(context, certificateFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(context, keyFile.c_str(), SSL_FILETYPE_PEM) != 1 || SSL_CTX_check_private_key(context) != 1) {
        error = "cannot use the certificate \"" + certificateFile + "\": " + TakeTlsError();
        SSL_CTX_free(context);
        return nullptr;
    }
    return std::shared_ptr<TlsContext>(new TlsContext(context, true));
}

TlsContext::~TlsContext() { SSL_CTX_free(_context); }

// The caller owns the returned session and must free it. The socket stays the caller's too:
// SSL_set_fd does not make the session close it.
SSL* TlsContext::NewSession(int socket, const std::string& host) const {
    SSL* session = SSL_new(_context);
    if (session == nullptr) return nullptr;
    // A write may take only part of the data, and a retry may pass the same bytes from another
    // address, as happens when a send buffer is reallocated.
    SSL_set_mode(session, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    bool named = true;
    if (_server) {
        SSL_set_accept_state(session);
    } else {
        SSL_set_connect_state(session);
        // Only scratch space for inet_pton: the 16 bytes of an IPv6 address also hold the 4 of an
        // IPv4 one.
        in6_addr address{};
        const bool isAddress = inet_pton(AF_INET, host.c_str(), &address) == 1 || inet_pton(AF_INET6, host.c_str(), &address) == 1;
        X509_VERIFY_PARAM* parameters = SSL_get0_param(session);
        // An address is matched against the certificate's IP entries. A DNS name is matched
        // against its names and also sent as SNI, which carries no literal addresses.
        named = isAddress ? X509_VERIFY_PARAM_set1_ip_asc(parameters, host.c_str()) == 1
                          : SSL_set1_host(session, host.c_str()) == 1 && SSL_set_tlsext_host_name(session, host.c_str()) == 1;
    }
    if (!named || SSL_set_fd(session, socket) != 1) {
        SSL_free(session);
        return nullptr;
    }
    return session;
}

}  // namespace torvane::platform::lumora
