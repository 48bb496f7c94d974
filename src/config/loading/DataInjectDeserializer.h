#pragma once

#include <exception>
#include <string_view>

#include "config/json/JsonMapping.h"
#include "platform/engine/Debug.h"

namespace torvane {

class DataInjectDeserializer {
public:
    // Parses content as a G with the game's mapping and hands it to success. A parse error, or
    // an error thrown by success, is logged and handed to fail.
    template <typename G, typename Success, typename Fail>
    static void Deserialize(std::string_view content, Success&& success, Fail&& fail) {
        std::exception_ptr error;
        try {
            G value{};
            ReadJsonTextWithPath(content, value);
            success(std::move(value));
            return;
        } catch (const std::exception& exception) {
            platform::engine::Debug::LogError(std::string("Error importing metagame ") + exception.what());
            error = std::current_exception();
        }
        fail(error);
    }
};

}  // namespace torvane
