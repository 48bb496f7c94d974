#pragma once

#include <cstdint>
#include <optional>

#include "metagame/client/MetagameErrorHandlingStrategy.h"

namespace torvane::MetagameClient {

// Per-request options. The handler stores them with the request but consults neither: the
// strategy follows from the kind of call and no request is retried.
struct RequestOptions {
    std::optional<std::int32_t> MaxRetries;
    std::optional<MetagameErrorHandlingStrategy> ErrorHandlingStrategy;

    // What a request made without options stores.
    static RequestOptions Default() { return RequestOptions{0, std::nullopt}; }
};

}  // namespace torvane::MetagameClient
