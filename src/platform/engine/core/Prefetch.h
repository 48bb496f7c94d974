#pragma once

#include <cstddef>
#include <cstdint>

namespace torvane::platform::engine {

// Asks for the cache lines of [data, data + bytes) ahead of their use. Only a hint: it changes
// nothing but time. A server's matches wake every 20 ms to caches that other work has emptied;
// lines asked for together arrive together, instead of one miss after another as the step
// reaches them.
inline void PrefetchBytes(const void* data, std::size_t bytes) {
    constexpr std::uintptr_t line = 64;
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(data) & ~(line - 1);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(data) + bytes;
    for (std::uintptr_t at = begin; at < end; at += line) __builtin_prefetch(reinterpret_cast<const void*>(at));
}

template <typename T>
void Prefetch(const T& object) {
    PrefetchBytes(&object, sizeof(T));
}

// The first lines of an object whose size the caller does not know (one of many small
// polymorphic objects, each allocated on its own): where most of what such a step reads sits.
inline void PrefetchHead(const void* object) { PrefetchBytes(object, 128); }

}  // namespace torvane::platform::engine
