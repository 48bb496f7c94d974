#include <cstdio>
#include <string_view>

#include "foundation/BuildVersion.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--version") {
            std::printf("torvane-server %s\n", torvane::BuildVersionText().c_str());
            return 0;
        }
    }
    std::fprintf(stderr, "usage: torvane-server --version\n");
    return 2;
}
