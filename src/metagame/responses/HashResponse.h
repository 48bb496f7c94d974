#pragma once

#include <string>

#include "config/OrderedMap.h"
#include "config/json/JsonMapping.h"

namespace torvane {

// The answer of "metagame.metagameHandler.metagameHashes": the server's hash text by
// configuration file name.
struct HashResponse {
    OrderedMap<std::string, std::string> Hashes;
};

template <>
struct JsonMap<HashResponse> {
    static constexpr auto Fields() { return std::tuple{Field("Hashes", &HashResponse::Hashes)}; }
};

}  // namespace torvane
