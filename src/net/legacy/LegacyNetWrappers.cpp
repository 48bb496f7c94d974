/*
 * Gives the older layer's connections, readers and messages the shapes the transport expects.
 * Connection objects are light handles, an id plus a weak reference to the server, made anew for
 * each lookup, so compare ids and not pointers. When the server is gone, sends fail and lookups
 * find nothing.
 */
#include "net/legacy/LegacyNetWrappers.h"

#include "foundation/core/Logger.h"
#include "net/transport/INetworkMessage.h"
#include "platform/netlib/NetReader.h"

namespace torvane {

platform::engine::Vector3 LegacyNetReaderWrapper::ReadVector3() {
    // Three floats of four bytes each. Checking all 12 first means a short message throws before
    // any component is consumed.
    if (_reader.Remaining() < 12) throw platform::netlib::EndOfDataError("Read beyond the end of the message.");
    const float x = _reader.ReadSingle();
    const float y = _reader.ReadSingle();
    const float z = _reader.ReadSingle();
    return {x, y, z};
}

void LegacyNetConnectionWrapper::Disconnect() {
    if (const auto live = _server.lock()) live->Disconnect(_connectionId);
    // Letting go of the server makes this handle final: later sends through it return false. Other
    // handles for the same id keep their own reference.
    _server.reset();
}

bool LegacyNetConnectionWrapper::SendByChannel(std::uint8_t channel, std::int16_t msgType, const IMessageBase& msg) {
    const auto live = _server.lock();
    if (!live || !live->IsConnected(_connectionId)) return false;
    _writer.StartMessage(static_cast<std::uint16_t>(msgType));
    LegacyNetWriterWrapper wrapper(_writer);
    msg.Serialize(wrapper);
    _writer.FinishMessage();
    // The result tells only whether the connection was there: a send the layer refuses is logged
    // and still returns true.
    if (!live->Send(_connectionId, channel, _writer.Data())) {
        Logger::LogError("[LegacyNet] Gameplay message {0} to connection {1} was not sent.", msgType, _connectionId);
    }
    return true;
}

std::shared_ptr<INetworkConnection> LegacyNetConnectionPool::FindConnection(std::int32_t connectionId) const {
    const auto live = _server.lock();
    // Id 0 is never treated as a connection, here or in Connections().
    if (live && connectionId != 0) {
        for (const std::int32_t id : live->Connections()) {
            if (id == connectionId) return std::make_shared<LegacyNetConnectionWrapper>(_server, id);
        }
    }
    return std::make_shared<NullNetworkConnection>();
}

std::vector<std::shared_ptr<INetworkConnection>> LegacyNetConnectionPool::Connections() const {
    std::vector<std::shared_ptr<INetworkConnection>> connections;
    if (const auto live = _server.lock()) {
        for (const std::int32_t id : live->Connections()) {
            if (id != 0) connections.push_back(std::make_shared<LegacyNetConnectionWrapper>(_server, id));
        }
    }
    return connections;
}

// Counts the built list, so it follows the same rule and leaves out id 0.
std::int32_t LegacyNetConnectionPool::ConnectionsCount() const { return static_cast<std::int32_t>(Connections().size()); }

std::string LegacyNetMessageWrapper::Dump(const std::uint8_t* payload, int size) const {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (int i = 0; payload != nullptr && i < size; ++i) {
        if (i > 0) text += ' ';
        // High half first, then the low half: the bytes 58 and 7 give "3A 07". A null payload or a
        // size of 0 gives an empty text.
        text += kDigits[payload[i] >> 4];
        text += kDigits[payload[i] & 0x0F];
    }
    return text;
}

}  // namespace torvane
