#pragma once

namespace torvane {

// Which transport adapter a client or server is built on.
enum class ConnectionAPI : int { NetLib = 0, LegacyNet = 1 };

}  // namespace torvane
