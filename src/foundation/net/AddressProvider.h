#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace Oxbel {

// The metagame server's address, a settings value "host:port".
class AddressProvider {
public:
    static constexpr std::string_view ResourcePath = "AddressProvider.json";

    explicit AddressProvider(std::string production) : _production(std::move(production)) {}

    // From the settings resource ({"production": "host:port"}); a missing or unreadable one is
    // logged and gives an empty address.
    static AddressProvider Load();

    // Host and port; further ":" pieces are ignored. Throws FormatException for a value
    // without ":" or with a port that is not a 32-bit decimal integer.
    std::pair<std::string, std::int32_t> Address() const;
    const std::string& FullAddress() const { return _production; }

private:
    std::string _production;
};

}  // namespace Oxbel
