/*
 * Sends gameplay messages to one library connection and keeps the last encoding for reuse. A send
 * encodes into the wrapper's own writer and hands those bytes to the server; another wrapper can
 * then pass the same bytes to its own connection. Each operation locks the weak server reference
 * first, so it does nothing once the server has ended.
 */
#include "net/netlib/NetLibConnectionWrapper.h"

#include "foundation/core/Logger.h"
#include "net/netlib/NetLibExtension.h"

namespace torvane {

NetLibConnectionWrapper::NetLibConnectionWrapper(std::weak_ptr<platform::netlib::NetServer> server, std::int32_t connectionId)
    : _server(std::move(server)), _connectionId(connectionId) {
    if (const auto live = _server.lock()) live->SetAuthenticated(connectionId, true);
}

void NetLibConnectionWrapper::Disconnect() {
    if (const auto live = _server.lock()) live->Disconnect(_connectionId);
}

bool NetLibConnectionWrapper::SendOn(std::uint8_t channel, std::int16_t msgType, const IMessageBase& msg) {
    const auto live = _server.lock();
    if (!live || !live->HasConnection(_connectionId)) {
        // Emptying the writer makes a later SendAgain from this wrapper return false, so it cannot
        // repeat an older message in place of this one.
        _writer.Reset();
        return false;
    }
    NetLibExtension::WriteNetLibMessage(_writer, msgType, msg);
    _channel = channel;
    _msgType = msgType;
    // The encoding stays in the writer even when the library refuses it, so other connections can
    // still be sent the same bytes.
    return SendEncoded(*live, *this);
}

bool NetLibConnectionWrapper::SendAgain(const INetworkConnection& sender) {
    const auto* encoded = dynamic_cast<const NetLibConnectionWrapper*>(&sender);
    // The cast gives null for a connection of another transport. An empty writer means the sender
    // has nothing encoded, and the caller then has to send the message itself.
    if (encoded == nullptr || encoded->_writer.Size() == 0) return false;
    const auto live = _server.lock();
    if (!live || !live->HasConnection(_connectionId)) return false;
    // The bytes and channel come from the sender, the target id from this wrapper. Its own writer
    // is untouched, so this call does not make it a source for further SendAgain calls.
    return SendEncoded(*live, *encoded);
}

bool NetLibConnectionWrapper::SendEncoded(platform::netlib::NetServer& server, const NetLibConnectionWrapper& encoded) const {
    if (server.Send(_connectionId, NetLibMessage::LibraryKind, encoded._channel, encoded._writer.Data())) return true;
    Logger::LogError("[NetLib] Gameplay message {0} of {1} bytes to connection {2} was not sent.", encoded._msgType,
                     static_cast<std::uint64_t>(encoded._writer.Size()), _connectionId);
    return false;
}

}  // namespace torvane
