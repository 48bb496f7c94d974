#include "platform/dynload/SharedLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace torvane::platform::dynload {

void* Resolve(const char* soname, const char* symbol) {
    // Opened again for each function: the loader counts the references and maps the library once.
    void* library = dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
    void* function = library != nullptr ? dlsym(library, symbol) : nullptr;
    if (function == nullptr) {
        std::fprintf(stderr, "cannot load %s from %s: %s\n", symbol, soname, dlerror());
        std::fflush(stderr);
        std::_Exit(127);
    }
    return function;
}

}  // namespace torvane::platform::dynload
