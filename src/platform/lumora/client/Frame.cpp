/*
 * Converts between Frame values and their bytes on the wire. EncodeFrame lays out the payload by
 * kind and then puts the length before it. In the other direction FrameDecoder::Next uses that
 * length to find a whole frame in the buffered bytes, and DecodeFrame checks and reads its
 * payload. Numbers are put together by shifts, so the host's byte order plays no part.
 */
#include "platform/lumora/client/Frame.h"

#include <algorithm>

namespace torvane::platform::lumora {

namespace {

void PutU32(std::string& out, std::uint32_t value) {
    out.push_back(static_cast<char>((value >> 24) & 0xFF));
    out.push_back(static_cast<char>((value >> 16) & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
    out.push_back(static_cast<char>(value & 0xFF));
}

void PutU16(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
    out.push_back(static_cast<char>(value & 0xFF));
}

// Does not check bounds, so callers test the size first. The cast to uint8_t matters where char is
// signed: a byte such as 0xFF would otherwise extend its sign over the higher bytes.
std::uint32_t GetU32(std::string_view bytes, std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 3]));
}

std::uint16_t GetU16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>((static_cast<std::uint8_t>(bytes[at]) << 8) | static_cast<std::uint8_t>(bytes[at + 1]));
}

// Route texts longer than a u16 are cut by the writer; routes are short names.
void PutRoute(std::string& out, const std::string& route) {
    // The written length and the appended bytes must agree, or the reader would take route text
    // for body. Without the clamp a route of 70000 bytes would be announced as 4464.
    const auto length = static_cast<std::uint16_t>(std::min<std::size_t>(route.size(), 0xFFFF));
    PutU16(out, length);
    out.append(route, 0, length);
}

// Moves at past the length and the text. On false it may already have passed the length, so
// callers give up the whole frame.
bool ReadRoute(std::string_view payload, std::size_t& at, std::string& route) {
    if (payload.size() < at + 2) return false;
    const std::uint16_t length = GetU16(payload, at);
    at += 2;
    if (payload.size() < at + length) return false;
    route.assign(payload.substr(at, length));
    at += length;
    return true;
}

}  // namespace

// A Request with route "a.b" and body "{}" has a payload of 1 + 4 + 2 + 3 + 2 = 12 bytes; the
// prefix holds 12 and the result is 16 bytes long.
std::string EncodeFrame(const Frame& frame) {
    std::string payload;
    payload.push_back(static_cast<char>(frame.kind));
    switch (frame.kind) {
        case FrameKind::Request:
            PutU32(payload, frame.id);
            PutRoute(payload, frame.route);
            payload += frame.body;
            break;
        case FrameKind::Response:
            PutU32(payload, frame.id);
            payload.push_back(frame.hasBody ? 1 : 0);
            if (frame.hasBody) payload += frame.body;
            break;
        case FrameKind::Error:
            PutU32(payload, frame.id);
            payload += frame.body;
            break;
        case FrameKind::Push:
            PutRoute(payload, frame.route);
            payload += frame.body;
            break;
        case FrameKind::Handshake:
        case FrameKind::HandshakeAck:
        case FrameKind::Kick: payload += frame.body; break;
        case FrameKind::Heartbeat: break;
    }
    std::string out;
    out.reserve(payload.size() + 4);
    PutU32(out, static_cast<std::uint32_t>(payload.size()));
    out += payload;
    return out;
}

std::optional<Frame> DecodeFrame(std::uint8_t kind, std::string_view payload) {
    Frame frame;
    std::size_t at = 0;
    // FrameKind has a fixed underlying type, so casting any byte is well defined and unknown kinds
    // reach the default branch.
    switch (static_cast<FrameKind>(kind)) {
        case FrameKind::Request:
            if (payload.size() < 4) return std::nullopt;
            frame.id = GetU32(payload, 0);
            at = 4;
            if (!ReadRoute(payload, at, frame.route)) return std::nullopt;
            // The body has no length of its own; it is whatever remains of the payload, possibly
            // nothing.
            frame.body.assign(payload.substr(at));
            frame.hasBody = true;
            break;
        case FrameKind::Response:
            // Four bytes of id and the has-body flag are the least a response can hold; at exactly
            // five, substr(5) is a valid empty view.
            if (payload.size() < 5) return std::nullopt;
            frame.id = GetU32(payload, 0);
            if (static_cast<std::uint8_t>(payload[4]) > 1) return std::nullopt;
            frame.hasBody = payload[4] == 1;
            // A response that announces no body but carries more bytes contradicts itself and is
            // refused.
            if (!frame.hasBody && payload.size() > 5) return std::nullopt;
            frame.body.assign(payload.substr(5));
            break;
        case FrameKind::Error:
            if (payload.size() < 4) return std::nullopt;
            frame.id = GetU32(payload, 0);
            frame.body.assign(payload.substr(4));
            frame.hasBody = true;
            break;
        case FrameKind::Push:
            if (!ReadRoute(payload, at, frame.route)) return std::nullopt;
            frame.body.assign(payload.substr(at));
            frame.hasBody = true;
            break;
        case FrameKind::Handshake:
        case FrameKind::HandshakeAck:
        case FrameKind::Kick:
            frame.body.assign(payload);
            frame.hasBody = true;
            break;
        case FrameKind::Heartbeat:
            if (!payload.empty()) return std::nullopt;
            break;
        default: return std::nullopt;
    }
    frame.kind = static_cast<FrameKind>(kind);
    return frame;
}

FrameDecoder::Result FrameDecoder::Next(Frame& frame) {
    const std::string_view pending = std::string_view(_buffer).substr(_offset);
    if (pending.size() < 4) return Result::NeedMore;
    const std::uint32_t length = GetU32(pending, 0);
    // Tested before waiting for the rest, so an oversized length is refused without buffering its
    // bytes. Nothing is consumed, so under the same limit later calls answer Broken again.
    if (length == 0 || length > _maxFrameBytes) return Result::Broken;
    if (pending.size() < 4 + static_cast<std::size_t>(length)) return Result::NeedMore;
    const auto kind = static_cast<std::uint8_t>(pending[4]);
    // The length counts the kind byte, so the payload is one shorter. A length of at least 1
    // guarantees that the kind byte is there.
    auto decoded = DecodeFrame(kind, pending.substr(5, length - 1));
    // Consumed before the result is looked at, which is how a malformed frame gets skipped.
    _offset += 4 + static_cast<std::size_t>(length);
    // Compact once the consumed head outweighs what is left, so the buffer never grows unbounded.
    if (_offset > _buffer.size() / 2) {
        // This invalidates pending, but decoded owns its strings. Fewer bytes are moved down than
        // are dropped, which keeps the cost of compacting low.
        _buffer.erase(0, _offset);
        _offset = 0;
    }
    if (!decoded) return Result::Malformed;
    frame = std::move(*decoded);
    return Result::Frame;
}

}  // namespace torvane::platform::lumora
