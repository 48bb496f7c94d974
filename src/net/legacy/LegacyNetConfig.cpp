/*
 * Translates the NetworkingConfig constants into the structures the older layer expects. The
 * topology wraps the connection settings and adds the connection limit, and both the client and
 * the server of this layer configure themselves with it.
 */
#include "net/legacy/LegacyNetConfig.h"

namespace torvane {

platform::netlib::LegacyConnectionConfig LegacyNetConfig::CreateConnectionConfig() {
    platform::netlib::LegacyConnectionConfig config;
    // The order is part of the contract: senders name channels by index, 0 for reliable and
    // ordered, 1 for unreliable.
    config.channels = {platform::netlib::LegacyQos::ReliableSequenced, platform::netlib::LegacyQos::Unreliable};
    config.pingTimeoutMs = NetworkingConfig::PingTimeout;
    config.resendTimeoutMs = NetworkingConfig::ResendTimeout;
    config.ackDelayMs = NetworkingConfig::AckDelay;
    config.allCostTimeoutMs = NetworkingConfig::AllCostTimeout;
    config.maxConnectionAttempt = NetworkingConfig::MaxConnectionAttempt;
    config.disconnectTimeoutMs = NetworkingConfig::DisconnectTimeout;
    config.sendDelayMs = NetworkingConfig::SendDelay;
    return config;
}

platform::netlib::LegacyHostTopology LegacyNetConfig::GetHostTopology() {
    return {CreateConnectionConfig(), static_cast<std::size_t>(NetworkingConfig::MaxConnections)};
}

}  // namespace torvane
