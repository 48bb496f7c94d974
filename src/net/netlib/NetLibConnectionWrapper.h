#pragma once

#include <cstdint>
#include <memory>

#include "net/transport/INetworkConnection.h"
#include "platform/netlib/NetServer.h"
#include "platform/netlib/NetWriter.h"

namespace torvane {

// One library connection as gameplay code sees it. Making a wrapper marks the connection
// authenticated, so its gameplay messages are delivered. The server is held weakly: a wrapper
// kept past the server's end sends nothing.
class NetLibConnectionWrapper final : public INetworkConnection {
public:
    NetLibConnectionWrapper(std::weak_ptr<platform::netlib::NetServer> server, std::int32_t connectionId);

    std::int32_t connectionId() const override { return _connectionId; }
    bool Send(std::int16_t msgType, const IMessageBase& msg) override { return SendOn(0, msgType, msg); }
    bool SendUnreliable(std::int16_t msgType, const IMessageBase& msg) override { return SendOn(1, msgType, msg); }
    // Any other library connection's last message, as its writer holds it.
    bool SendAgain(const INetworkConnection& sender) override;
    void Disconnect() override;

private:
    bool SendOn(std::uint8_t channel, std::int16_t msgType, const IMessageBase& msg);
    bool SendEncoded(platform::netlib::NetServer& server, const NetLibConnectionWrapper& encoded) const;

    std::weak_ptr<platform::netlib::NetServer> _server;
    std::int32_t _connectionId = 0;
    // The last message sent, encoded, and its channel; empty after a send that found no connection.
    platform::netlib::NetWriter _writer;
    std::uint8_t _channel = 0;
    std::int16_t _msgType = 0;
};

}  // namespace torvane
