#pragma once

#include <string>
#include <vector>

#include "config/json/JsonMapping.h"

namespace torvane::MetagameClient {

// The values of a route's parameter object, written as the server reads them: ids as their
// text, enumeration values by member name, numbers as plain JSON numbers, lists as arrays.
class RequestParams {
public:
    template <typename T>
    static Json Value(const T& value) {
        return WriteJsonValue(value);
    }
    // A 32-bit float keeps its own shortest decimal form ("12.3", not the wider double's digits).
    static Json Value(float value);
};

}  // namespace torvane::MetagameClient
