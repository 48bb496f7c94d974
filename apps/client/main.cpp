#include <algorithm>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "UiSample.h"
#include "app/ClientProgram.h"
#include "cli/HeadlessLogin.h"
#include "cli/HeadlessRace.h"
#include "debug/injection/ConfigInjectionSample.h"
#include "foundation/identity/BuildInfo.h"
#include "presentation/play/WindowedRace.h"
#include "presentation/testscenes/PhysicsSceneRunner.h"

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

// Every mode's usage, for --help and for a command line no mode takes.
std::string Usage() {
    std::string client = torvane::app::ClientUsage();
    if (client.rfind("usage: ", 0) == 0) client.replace(0, 7, "       ");
    return std::string(torvane::HeadlessRace::Usage()) + torvane::HeadlessLogin::Usage() + torvane::WindowedRaceOptions::Usage() +
           "       torvane --config-sample\n" + client;
}

bool Has(const std::vector<std::string>& arguments, std::string_view flag) {
    return std::find(arguments.begin(), arguments.end(), flag) != arguments.end();
}

int Run(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--version") return PrintVersion();
        arguments.emplace_back(argv[i]);
    }
    if (Has(arguments, "--help") || Has(arguments, "-h")) {
        std::cout << Usage();
        return 0;
    }
    if (const auto sample = std::find(arguments.begin(), arguments.end(), "--ui-sample"); sample != arguments.end()) {
        arguments.erase(sample);
        return torvane::client::RunUiSample(std::move(arguments), std::cerr);
    }
    if (const auto sample = std::find(arguments.begin(), arguments.end(), "--config-sample"); sample != arguments.end()) {
        arguments.erase(sample);
        return torvane::ConfigInjection::Test::RunConfigInjectionSample(arguments, std::cout, std::cerr);
    }
    if (!Has(arguments, "--headless")) {
        if (Has(arguments, "--physics-scene")) return torvane::Scripts::Debug::RunPhysicsScene(std::move(arguments), std::cout, std::cerr);
        if (Has(arguments, "--race")) return torvane::RunWindowedRace(std::move(arguments), std::cout, std::cerr);
        return torvane::app::RunClient(std::move(arguments), std::cout, std::cerr);
    }
    if (torvane::HeadlessLogin::Wants(arguments)) return torvane::HeadlessLogin::Main(arguments, std::cout, std::cerr);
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
