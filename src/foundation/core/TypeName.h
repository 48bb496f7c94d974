#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

namespace torvane {

// A type's name as the game knows it ("Oxbel.Modules.AppDateTime"): the type's own
// `static constexpr std::string_view FullTypeName` when it declares one, else its C++
// name with "::" written as ".".
template <typename T>
std::string FullTypeName() {
    if constexpr (requires { std::string_view(T::FullTypeName); }) {
        return std::string(T::FullTypeName);
    } else {
        int status = 0;
        std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), &std::free);
        std::string name = status == 0 && demangled ? demangled.get() : typeid(T).name();
        for (auto at = name.find("::"); at != std::string::npos; at = name.find("::", at + 1)) name.replace(at, 2, ".");
        return name;
    }
}

// The full name without its namespace ("AppDateTime").
template <typename T>
std::string SimpleTypeName() {
    const auto full = FullTypeName<T>();
    const auto dot = full.rfind('.');
    return dot == std::string::npos ? full : full.substr(dot + 1);
}

}  // namespace torvane
