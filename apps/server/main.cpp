#include <cstdio>
#include <exception>
#include <string_view>

#include "foundation/identity/BuildInfo.h"

namespace {

// "version (build number)" from the built-in "BuildInfo" resource.
int PrintVersion() {
    const auto resource = Oxbel::BuildInfo::LoadResource();
    if (!resource) {
        std::fprintf(stderr, "torvane-server: this build has no BuildInfo\n");
        return 1;
    }
    try {
        const Oxbel::BuildInfoData info(*resource);
        std::printf("torvane-server %s (%s)\n", info.AppVersion.c_str(), info.BuildNumber.c_str());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "torvane-server: BuildInfo is unreadable: %s\n", error.what());
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    constexpr const char* kUsage = "usage: torvane-server --version\n       torvane-server --help\n";
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "--version") return PrintVersion();
        if (argument == "--help" || argument == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    std::fputs(kUsage, stderr);
    return 2;
}
