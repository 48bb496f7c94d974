#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Oxbel::Modules {

// A version of two to four dotted non-negative integer parts (1.4, 2.0.3), compared part by part
// from the left; an absent part ranks below any present one, so 1.2 is older than 1.2.0.
class DottedVersion {
public:
    // None when the text is not of that form.
    static std::optional<DottedVersion> Parse(std::string_view text);

    std::strong_ordering operator<=>(const DottedVersion& other) const;
    bool operator==(const DottedVersion& other) const = default;

    std::string ToString() const;

private:
    std::vector<std::int32_t> _parts;
};

}  // namespace Oxbel::Modules
