#pragma once

#include <string>
#include <string_view>

namespace Oxbel {

// The build's own description, read from the "BuildInfo" text resource.
class BuildInfoData {
public:
    // Parses the resource text: the line "[BuildInfo]", then "key: value" lines. Throws
    // FormatException "Not a BuildInfo" for another first line, and the boolean parser's
    // FormatException for a flag that is not "True" or "False".
    explicit BuildInfoData(std::string_view text);

    std::string AppVersion;
    std::string BuildNumber;
    std::string BuildDate;
    bool IsRetail = false;
    bool IsEngineDevelopment = false;
    std::string CompanyName;
    std::string ProductName;
    std::string iPhoneBundleIdentifier;

    // "[BuildInfo]" and one "key: value" line per field, each ended by a line break.
    std::string ToString() const;
};

// "True" or "False" in any letter case, surrounding white space allowed.
bool ParseBoolean(std::string_view text);

}  // namespace Oxbel
