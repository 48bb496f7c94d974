/*
 * Runs the program's own binary again with one malloc setting added to its environment; finding
 * that setting on entry is what makes the second run return instead of restarting again.
 */
#include "server/HugePageHeap.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace torvane {

namespace {

constexpr const char* Variable = "GLIBC_TUNABLES";
constexpr const char* Setting = "glibc.malloc.hugetlb";

}  // namespace

std::string RestartWithHugePageHeap() {
    const char* current = std::getenv(Variable);
    const std::string before = current != nullptr ? current : "";
    if (before.find(Setting) != std::string::npos) return before;
    // The arguments as the program was started with them, each ended by a NUL.
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    std::string words((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (words.empty() || words.back() != '\0') return before;
    std::vector<char*> argv;
    // Every word starts one past the previous NUL: "a\0b\0" gives 0 and 2, and 4 ends the loop.
    // Without the final NUL checked above, npos + 1 would wrap to 0 and loop forever.
    for (std::size_t at = 0; at < words.size(); at = words.find('\0', at) + 1) argv.push_back(&words[at]);
    argv.push_back(nullptr);
    const std::string after = (before.empty() ? "" : before + ":") + Setting + "=1";
    if (::setenv(Variable, after.c_str(), 1) != 0) return before;
    ::execv("/proc/self/exe", argv.data());
    // Still here: go on as started.
    if (current != nullptr) {
        ::setenv(Variable, before.c_str(), 1);
    } else {
        ::unsetenv(Variable);
    }
    return before;
}

}  // namespace torvane
