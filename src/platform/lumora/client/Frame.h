#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvane::platform::lumora {

// The wire of the server framework, shared by our client and the stand-in metagame server.
// Every frame is a 32-bit big-endian length (of what follows), one kind byte and its payload:
//
//   Handshake     JSON object, client to server (may carry the caller's handshake options)
//   HandshakeAck  JSON object {"heartbeat": seconds}, server to client
//   Heartbeat     empty, both ways
//   Request       u32 id, u16 route length, route, body
//   Response      u32 id, u8 has-body, body: an answer with or without text are different answers
//   Error         u32 id, JSON {"Code", "Msg", "Metadata"?}
//   Push          u16 route length, route, body
//   Kick          JSON {"Error", "Description"}, server to client, then the server closes
enum class FrameKind : std::uint8_t { Handshake = 1, HandshakeAck, Heartbeat, Request, Response, Error, Push, Kick };

// Larger frames are a broken or hostile peer, never a real answer.
inline constexpr std::uint32_t MaxFrameBytes = 16u * 1024u * 1024u;

struct Frame {
    FrameKind kind = FrameKind::Heartbeat;
    std::uint32_t id = 0;
    std::string route;
    bool hasBody = false;
    std::string body;
};

// Each gives the whole frame, length prefix included.
std::string EncodeFrame(const Frame& frame);

// Reads the payload of one frame of a known kind; none when its layout is broken (an id or a
// route length that runs past the end, an unknown kind).
std::optional<Frame> DecodeFrame(std::uint8_t kind, std::string_view payload);

// Cuts a byte stream into frames. A length over MaxFrameBytes or a zero length poisons the
// stream: the peer can no longer be followed and the connection must go.
class FrameDecoder {
public:
    // A server takes no frame larger than its routes need.
    void Limit(std::uint32_t maxFrameBytes) { _maxFrameBytes = maxFrameBytes; }
    void Append(std::string_view bytes) { _buffer.append(bytes.data(), bytes.size()); }

    enum class Result { Frame, NeedMore, Malformed, Broken };
    // Frame: `frame` holds the next one. Malformed: a frame of valid length whose payload is
    // broken was skipped; the stream goes on. Broken: the stream cannot be read further.
    Result Next(Frame& frame);

private:
    std::string _buffer;
    std::size_t _offset = 0;
    std::uint32_t _maxFrameBytes = MaxFrameBytes;
};

}  // namespace torvane::platform::lumora
