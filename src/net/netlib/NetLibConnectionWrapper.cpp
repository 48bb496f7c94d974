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
    if (!live || !live->HasConnection(_connectionId)) return false;
    NetLibExtension::WriteNetLibMessage(_writer, msgType, msg);
    if (!live->Send(_connectionId, NetLibMessage::LibraryKind, channel, _writer.Data())) {
        Logger::LogError("[NetLib] Gameplay message {0} of {1} bytes to connection {2} was not sent.", msgType,
                         static_cast<std::uint64_t>(_writer.Size()), _connectionId);
        return false;
    }
    return true;
}

}  // namespace torvane
