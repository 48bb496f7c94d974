#include <algorithm>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "UiSample.h"
#include "app/ClientProgram.h"
#include "foundation/identity/BuildInfo.h"
#include "race/match/HeadlessRace.h"

namespace {

// "version (build number)" from the built-in "BuildInfo" resource.
int PrintVersion() {
    const auto resource = Oxbel::BuildInfo::LoadResource();
    if (!resource) {
        std::fprintf(stderr, "torvane: this build has no BuildInfo\n");
        return 1;
    }
    try {
        const Oxbel::BuildInfoData info(*resource);
        std::printf("torvane %s (%s)\n", info.AppVersion.c_str(), info.BuildNumber.c_str());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "torvane: BuildInfo is unreadable: %s\n", error.what());
        return 1;
    }
}

int Run(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--version") return PrintVersion();
        arguments.emplace_back(argv[i]);
    }
    if (const auto sample = std::find(arguments.begin(), arguments.end(), "--ui-sample"); sample != arguments.end()) {
        arguments.erase(sample);
        return torvane::client::RunUiSample(std::move(arguments), std::cerr);
    }
    if (std::find(arguments.begin(), arguments.end(), "--headless") == arguments.end()) {
        return torvane::app::RunClient(std::move(arguments), std::cout, std::cerr);
    }
    return torvane::HeadlessRace::Main(arguments, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
    // Content that fails to load is reported, never an abort.
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "torvane: " << error.what() << "\n";
        return 2;
    }
}
