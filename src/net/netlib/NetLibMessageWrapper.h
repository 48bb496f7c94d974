/*
 * Presents one received message to a server handler as an id, a payload reader and a connection to
 * answer on. The readers and the connection are made on request from the stored message and id.
 */
#pragma once

#include <memory>

#include "net/netlib/NetLibExtension.h"
#include "net/netlib/NetLibReaderWrapper.h"
#include "net/transport/INetworkMessage.h"
#include "platform/netlib/NetServer.h"

namespace torvane {

// One received NetLibMessage with the connection it came from; valid while its handler runs.
class NetLibMessageWrapper final : public INetworkMessage {
public:
    NetLibMessageWrapper(NetLibMessage message, std::weak_ptr<platform::netlib::NetServer> server, std::int32_t connectionId)
        : _msg(message), _server(std::move(server)), _connectionId(connectionId) {}

    std::int16_t msgType() const override { return _msg.msgType; }
    std::shared_ptr<INetworkConnection> conn() const override;
    // Each call starts a new reader at the beginning of the payload, so reading through one does
    // not advance another.
    std::unique_ptr<INetworkReader> reader() const override {
        return std::make_unique<NetLibReaderWrapper>(platform::netlib::NetReader(_msg.msgData));
    }
    std::int32_t channelId() const override { return 0; }
    std::string Dump(const std::uint8_t*, int) const override { return "Not Supported"; }

private:
    // The payload inside is a view, not a copy, so it must not be used after the receive buffer is
    // gone.
    NetLibMessage _msg;
    std::weak_ptr<platform::netlib::NetServer> _server;
    std::int32_t _connectionId = 0;
};

}  // namespace torvane
