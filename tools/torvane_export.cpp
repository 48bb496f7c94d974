// Writes the authored ids of the built-in configuration database: "flag_ids.json",
// "profile_image_ids.json" and "Tracks.json", into the given folder or the working directory.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "config/database/ConfigDatabase.h"

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: torvane-export [output-folder]\n");
        return 2;
    }
    const std::filesystem::path folder = argc == 2 ? std::filesystem::path(argv[1]) : std::filesystem::current_path();
    try {
        std::filesystem::create_directories(folder);
        const auto& database = torvane::ConfigDatabase::Instance();
        database->ExportFlagsJson(folder);
        database->ExportProfileImagesJson(folder);
        database->ExportTracksJson(folder);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "torvane-export: %s\n", error.what());
        return 1;
    }
    std::printf("torvane-export: wrote flag_ids.json, profile_image_ids.json and Tracks.json to %s\n", folder.string().c_str());
    return 0;
}
