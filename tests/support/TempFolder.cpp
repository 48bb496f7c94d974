/*
 * Picks random names until one can be created as a folder, and keeps its path for the removal.
 */
#include "support/TempFolder.h"

#include <random>
#include <string>
#include <system_error>

namespace torvane::testing {

TempFolder::TempFolder() {
    std::random_device device;
    for (;;) {
        auto candidate = std::filesystem::temp_directory_path() / ("torvane-test-" + std::to_string(device()));
        // False means the name is already taken, so another is drawn; other failures throw.
        if (std::filesystem::create_directory(candidate)) {
            _path = candidate;
            return;
        }
    }
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(_path, ignored);
}

}  // namespace torvane::testing
