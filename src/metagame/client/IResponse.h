#pragma once

namespace torvane::MetagameClient {

// The client package's marker base for answer records; the game's own records do not use it.
class IResponse {};

}  // namespace torvane::MetagameClient
