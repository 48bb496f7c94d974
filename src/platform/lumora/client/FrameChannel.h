#pragma once

#include <memory>
#include <string>

#include "platform/lumora/client/Frame.h"
#include "platform/lumora/client/TlsContext.h"

namespace torvane::platform::lumora {

// One connected, non-blocking socket carrying frames, in the clear or over TLS. It never blocks
// and never waits: its owner polls it (the client once a frame, the server from its poll loop).
// One owner; closes its socket when it goes.
class FrameChannel {
public:
    // Takes the connected socket. With a context, every byte passes through a TLS session whose
    // handshake must finish before any frame moves.
    FrameChannel(int socket, const std::shared_ptr<TlsContext>& tls, const std::string& host);
    ~FrameChannel();
    FrameChannel(const FrameChannel&) = delete;
    FrameChannel& operator=(const FrameChannel&) = delete;

    enum class Status { Open, Closed, Failed };

    // Advances the TLS handshake; true once frames may move (at once without TLS).
    bool Handshake();
    // Reads what the socket holds into the frame decoder.
    Status Receive();
    // Frame: `frame` is the next one. Malformed: a broken frame was dropped. Broken: the stream
    // is lost. NeedMore: nothing complete yet.
    FrameDecoder::Result Next(Frame& frame) { return _decoder.Next(frame); }
    // A longer frame breaks the stream.
    void LimitFrames(std::uint32_t maxFrameBytes) { _decoder.Limit(maxFrameBytes); }
    // Queues a frame and writes what the socket takes now.
    Status Send(const Frame& frame);
    // Writes queued bytes.
    Status Flush();

    bool WantsWrite() const;
    int Socket() const { return _socket; }
    bool Encrypted() const { return _session != nullptr; }
    // Why the latest call answered Closed or Failed.
    const std::string& Error() const { return _error; }

private:
    Status Fail(std::string error);

    int _socket;
    SSL* _session = nullptr;
    bool _handshakeDone = false;
    bool _handshakeWantsWrite = false;
    std::string _outgoing;
    std::size_t _sent = 0;
    FrameDecoder _decoder;
    std::string _error;
};

}  // namespace torvane::platform::lumora
