#pragma once

#include "net/transport/NetworkingConfig.h"
#include "platform/netlib/LegacyTopology.h"

namespace torvane {

// The older layer's connection settings and host topology, built from NetworkingConfig each
// time they are asked for.
struct LegacyNetConfig {
    static platform::netlib::LegacyConnectionConfig CreateConnectionConfig();
    static platform::netlib::LegacyHostTopology GetHostTopology();
};

}  // namespace torvane
