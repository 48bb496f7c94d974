#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "foundation/identity/BuildInfoData.h"

namespace Oxbel {

// The build's description and the build number of the previous run. One instance lives for the
// whole run (Instance); it is a plain object so that tests can make their own from a text.
class BuildInfo {
public:
    static constexpr std::string_view BuildInfoDataFileName = "BuildInfo";
    static constexpr std::string_view LastRunBuildNumberKey = "LastRunBuildNumber";

    // Made from the built-in resource on first use.
    static BuildInfo& Instance();
    // The built-in "BuildInfo" resource, written by the build from the project version and
    // the git revision.
    static std::optional<std::string_view> LoadResource();

    // Parses the resource (none: no data), logs it, and records this build as the last run
    // one in the preference store. A malformed resource is logged and leaves no data.
    explicit BuildInfo(std::optional<std::string_view> resourceText);

    const std::optional<BuildInfoData>& Data() const { return _data; }
    std::string BuildNumber() const { return _data ? _data->BuildNumber : std::string(); }
    std::string AppVersion() const { return _data ? _data->AppVersion : std::string(); }
    // The build number stored by the previous run; "" on a fresh install or without data.
    const std::string& LastRunBuildNumber() const { return _lastRunBuildNumber; }
    bool HasBuildNumberChanged() const { return _data && _data->BuildNumber != _lastRunBuildNumber; }

private:
    std::optional<BuildInfoData> _data;
    std::string _lastRunBuildNumber;
};

}  // namespace Oxbel
