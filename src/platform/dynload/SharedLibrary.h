#pragma once

namespace torvane::platform::dynload {

// A system library that the programs load on their first call into it rather than at start, so
// that a run which never opens a window, a sound device or a connection never maps it (nor the
// libraries it stands on). A library or function that cannot be found ends the program with the
// loader's message, as a library missing at start would have.
void* Resolve(const char* soname, const char* symbol);

template <typename Function>
Function Resolve(const char* soname, const char* symbol) {
    return reinterpret_cast<Function>(Resolve(soname, symbol));
}

}  // namespace torvane::platform::dynload

// Defines the library function `name` (as its header declares it) to call the loaded one; the
// function is looked up once, on its first call.
#define TORVANE_FORWARD(soname, ret, name, params, args)                                                  \
    ret name params {                                                                                     \
        static const auto loaded = ::torvane::platform::dynload::Resolve<decltype(&name)>(soname, #name); \
        return loaded args;                                                                               \
    }
