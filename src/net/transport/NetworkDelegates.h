#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "net/transport/INetworkConnection.h"
#include "net/transport/INetworkMessage.h"

namespace torvane {

// A handler's outcome: 200 with no text, or 403 / 404 with a text.
using HandlerResult = std::pair<std::int32_t, std::string>;

using GameNetworkMessageDelegate = std::function<HandlerResult(INetworkMessage& netMsg)>;
using OnConnectedDelegate = std::function<void(std::shared_ptr<INetworkConnection> conn)>;
using OnDisconnectedDelegate = std::function<void(std::shared_ptr<INetworkConnection> conn)>;
using OnConnectErrorDelegate = std::function<void(std::int32_t connectionId, std::uint8_t error)>;
using OnDisconnectErrorDelegate = std::function<void(std::shared_ptr<INetworkConnection> conn, std::uint8_t error)>;
using OnDataErrorDelegate = std::function<void(std::shared_ptr<INetworkConnection> conn, std::uint8_t error)>;

}  // namespace torvane
