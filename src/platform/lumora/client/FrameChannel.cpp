/*
 * Carries frames over a socket, either plainly or through a TLS session, without waiting when the
 * socket would block. Handshake has to succeed before bytes move; a plain channel counts as done
 * from construction. Receive feeds the decoder, while Send queues encoded bytes that Flush writes
 * as far as the socket allows. A channel whose handshake is not done and whose session is null has
 * failed for good, and its stored error is what later calls report.
 */
#include "platform/lumora/client/FrameChannel.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace torvane::platform::lumora {

namespace {
constexpr std::size_t ReadChunkBytes = 16 * 1024;
}

// The channel owns the socket from here on and closes it in its destructor.
FrameChannel::FrameChannel(int socket, const std::shared_ptr<TlsContext>& tls, const std::string& host) : _socket(socket) {
    if (!tls) {
        _handshakeDone = true;
        return;
    }
    _session = tls->NewSession(socket, host);
    if (_session == nullptr) _error = "TLS session refused: " + TakeTlsError();
}

FrameChannel::~FrameChannel() {
    if (_session != nullptr) {
        // The closing notice is sent only on an established session, and while the socket is still
        // open.
        if (_handshakeDone) SSL_shutdown(_session);
        SSL_free(_session);
    }
    if (_socket >= 0) ::close(_socket);
}

// Taking the text by value lets callers pass _error itself.
FrameChannel::Status FrameChannel::Fail(std::string error) {
    _error = std::move(error);
    return Status::Failed;
}

// False means either not finished or failed; after a failure Receive and Flush answer Failed,
// before that Open.
bool FrameChannel::Handshake() {
    if (_handshakeDone) return true;
    if (_session == nullptr) return false;
    // SSL_get_error also looks at the thread's error queue, so an old entry left there could be
    // mistaken for the outcome of this call.
    ERR_clear_error();
    const int result = SSL_do_handshake(_session);
    if (result == 1) {
        _handshakeDone = true;
        _handshakeWantsWrite = false;
        return true;
    }
    const int reason = SSL_get_error(_session, result);
    if (reason == SSL_ERROR_WANT_READ || reason == SSL_ERROR_WANT_WRITE) {
        _handshakeWantsWrite = reason == SSL_ERROR_WANT_WRITE;
        return false;
    }
    // Must be read before the session is freed. A rejected certificate gives a clearer message
    // than the general handshake error.
    const long verify = SSL_get_verify_result(_session);
    _error = verify != X509_V_OK ? std::string("TLS: the server's certificate is not trusted: ") + X509_verify_cert_error_string(verify)
                                 : "TLS handshake failed: " + TakeTlsError();
    SSL_free(_session);
    _session = nullptr;
    return false;
}

FrameChannel::Status FrameChannel::Receive() {
    if (!_handshakeDone) return _session == nullptr ? Fail(_error) : Status::Open;
    char chunk[ReadChunkBytes];
    // Reads until nothing is left, because OpenSSL may hold decrypted bytes that polling the
    // socket would not show.
    while (true) {
        if (_session != nullptr) {
            ERR_clear_error();
            const int read = SSL_read(_session, chunk, sizeof chunk);
            if (read > 0) {
                _decoder.Append(std::string_view(chunk, static_cast<std::size_t>(read)));
                continue;
            }
            const int reason = SSL_get_error(_session, read);
            if (reason == SSL_ERROR_WANT_READ || reason == SSL_ERROR_WANT_WRITE) return Status::Open;
            if (reason == SSL_ERROR_ZERO_RETURN) {
                _error = "closed by the server";
                return Status::Closed;
            }
            // An empty error queue means the connection itself broke off rather than TLS reporting
            // an error, so this is Closed and not Failed.
            if (reason == SSL_ERROR_SYSCALL && ERR_peek_error() == 0) {
                _error = "connection lost";
                return Status::Closed;
            }
            return Fail("TLS read failed: " + TakeTlsError());
        }
        const ssize_t read = ::recv(_socket, chunk, sizeof chunk, 0);
        if (read > 0) {
            _decoder.Append(std::string_view(chunk, static_cast<std::size_t>(read)));
            continue;
        }
        if (read == 0) {
            _error = "closed by the peer";
            // Bytes received earlier are already in the decoder when the close is reported.
            return Status::Closed;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) return Status::Open;
        if (errno == EINTR) continue;
        _error = std::string("connection lost: ") + std::strerror(errno);
        return Status::Closed;
    }
}

// Open does not mean sent: the frame may still wait in the queue, for instance until the handshake
// is done.
FrameChannel::Status FrameChannel::Send(const Frame& frame) {
    _outgoing += EncodeFrame(frame);
    return Flush();
}

FrameChannel::Status FrameChannel::Flush() {
    if (!_handshakeDone) return _session == nullptr ? Fail(_error) : Status::Open;
    while (_sent < _outgoing.size()) {
        const char* data = _outgoing.data() + _sent;
        const std::size_t left = _outgoing.size() - _sent;
        if (_session != nullptr) {
            ERR_clear_error();
            // SSL_write takes its size as an int, so one call is capped at 1 GiB and the loop
            // writes the rest.
            const int written = SSL_write(_session, data, static_cast<int>(std::min<std::size_t>(left, 1u << 30)));
            if (written > 0) {
                _sent += static_cast<std::size_t>(written);
                continue;
            }
            const int reason = SSL_get_error(_session, written);
            if (reason == SSL_ERROR_WANT_READ || reason == SSL_ERROR_WANT_WRITE) return Status::Open;
            return Fail("TLS write failed: " + TakeTlsError());
        }
        // Without MSG_NOSIGNAL, writing to a closed connection would raise SIGPIPE, which ends the
        // process by default.
        const ssize_t written = ::send(_socket, data, left, MSG_NOSIGNAL);
        if (written > 0) {
            _sent += static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Status::Open;
        if (written < 0 && errno == EINTR) continue;
        _error = std::string("connection lost: ") + std::strerror(errno);
        return Status::Closed;
    }
    // The queue is emptied only once all of it is out; until then _sent marks where the next Flush
    // resumes.
    _outgoing.clear();
    _sent = 0;
    return Status::Open;
}

// Queued frames do not count during the handshake: a writable socket would wake the caller again
// and again while TLS waits to read.
bool FrameChannel::WantsWrite() const { return _handshakeDone ? _sent < _outgoing.size() : _handshakeWantsWrite; }

}  // namespace torvane::platform::lumora
