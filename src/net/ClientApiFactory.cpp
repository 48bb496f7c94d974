/*
 * Builds the client for the requested connection API, giving it a throttler when throttling is
 * enabled and a plain connector otherwise. Both APIs follow the same pattern with their own types.
 */
#include "net/ClientApiFactory.h"

#include "foundation/core/Exceptions.h"
#include "net/legacy/LegacyNetGameClient.h"
#include "net/netlib/NetLibGameClient.h"
#include "net/transport/NetworkingConfig.h"

namespace torvane {

std::shared_ptr<IClient> ClientApiFactory::CreateClient(ConnectionAPI api) {
    // Scaled by 1000 and cut to a whole number: a mean of 0.25 gives 250.
    const int latency = static_cast<int>(ThrottleConfig::ThrottlingMean * 1000.0f);
    switch (api) {
        case ConnectionAPI::NetLib:
            if (ThrottleConfig::Enabled) {
                return std::make_shared<NetLibGameClient>(
                    std::make_unique<NetLibGameClient::Throttler>(latency, ThrottleConfig::PacketLoss));
            }
            return std::make_shared<NetLibGameClient>(std::make_unique<NetLibGameClient::Connector>());
        case ConnectionAPI::LegacyNet:
            if (ThrottleConfig::Enabled) {
                return std::make_shared<LegacyNetGameClient>(
                    std::make_unique<LegacyNetGameClient::Throttler>(latency, ThrottleConfig::PacketLoss));
            }
            return std::make_shared<LegacyNetGameClient>(std::make_unique<LegacyNetGameClient::Connector>());
    }
    // Reached by a value that matches no case, such as an integer cast to the enum.
    throw ArgumentException("Implementation needed", "api");
}

}  // namespace torvane
