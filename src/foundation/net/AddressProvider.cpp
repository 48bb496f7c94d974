/*
 * Reads the server address from a settings resource and splits it into host and port. Load does
 * not check the form; an empty or malformed address fails only when Address() is called.
 */
#include "foundation/net/AddressProvider.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "foundation/core/Exceptions.h"
#include "foundation/core/Logger.h"
#include "platform/engine/services/Resources.h"

namespace Oxbel {

AddressProvider AddressProvider::Load() {
    const auto json = torvane::platform::engine::Resources::LoadJson(ResourcePath);
    // The order matters: the value must be known to be an object before the key is looked up, and
    // the key must exist before its type is tested.
    if (!json || !json->is_object() || !json->contains("production") || !(*json)["production"].is_string()) {
        torvane::Logger::LogError("AddressProvider: no production address in {0}", ResourcePath);
        return AddressProvider("");
    }
    return AddressProvider((*json)["production"].get<std::string>());
}

std::pair<std::string, std::int32_t> AddressProvider::Address() const {
    const auto colon = _production.find(':');
    if (colon == std::string::npos) throw torvane::FormatException("AddressProvider: the address is not host:port");
    const std::string_view host = std::string_view(_production).substr(0, colon);
    std::string_view port = std::string_view(_production).substr(colon + 1);
    // Cuts at the next colon, so "host:80:x" gives port "80".
    port = port.substr(0, port.find(':'));
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    // Comparing end with the end of the text rejects a partly numeric port such as "80x".
    if (port.empty() || error != std::errc() || end != port.data() + port.size()) {
        throw torvane::FormatException("AddressProvider: the port is not a number");
    }
    return {std::string(host), value};
}

}  // namespace Oxbel
