#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/core/Exceptions.h"

namespace torvane {

// The per-race map keyed by the 16-bit client id of a car. It enumerates in insertion order,
// which ranking ties, bot start delays and the HUD's numbering depend on, and keeps that order
// when an entry is removed. A race holds at most a handful of cars, so lookups walk the entries.
template <typename V>
class ClientIdMap {
public:
    using Entry = std::pair<std::int16_t, V>;

    // A key already present is a duplicate-key error, as the game's dictionaries have it.
    void Add(std::int16_t key, V value) {
        if (Contains(key)) throw ArgumentException("An item with the same key has already been added.");
        _entries.emplace_back(key, std::move(value));
    }
    // Adds the key or replaces its value in place.
    void Set(std::int16_t key, V value) {
        if (V* found = Find(key)) {
            *found = std::move(value);
            return;
        }
        _entries.emplace_back(key, std::move(value));
    }
    V* Find(std::int16_t key) {
        for (Entry& entry : _entries) {
            if (entry.first == key) return &entry.second;
        }
        return nullptr;
    }
    const V* Find(std::int16_t key) const { return const_cast<ClientIdMap*>(this)->Find(key); }
    // An absent key is a key-not-found error.
    V& At(std::int16_t key) {
        if (V* found = Find(key)) return *found;
        throw KeyNotFoundException("The given key was not present in the dictionary.");
    }
    const V& At(std::int16_t key) const { return const_cast<ClientIdMap*>(this)->At(key); }
    bool Contains(std::int16_t key) const { return Find(key) != nullptr; }
    bool Remove(std::int16_t key) {
        for (auto it = _entries.begin(); it != _entries.end(); ++it) {
            if (it->first == key) {
                _entries.erase(it);
                return true;
            }
        }
        return false;
    }
    void Reserve(std::size_t count) { _entries.reserve(count); }
    void Clear() { _entries.clear(); }
    std::size_t Count() const { return _entries.size(); }
    bool Empty() const { return _entries.empty(); }
    std::vector<V> Values() const {
        std::vector<V> values;
        values.reserve(_entries.size());
        for (const Entry& entry : _entries) values.push_back(entry.second);
        return values;
    }

    auto begin() { return _entries.begin(); }
    auto end() { return _entries.end(); }
    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }

private:
    std::vector<Entry> _entries;
};

}  // namespace torvane
