/*
 * Keeps the entries in a vector in insertion order and maps each key to its position there. Every
 * insertion writes both, and single entries cannot be removed, so positions stay valid until Clear
 * empties the two together. Lookups go through the index, enumeration through the vector.
 * Pointers, references and iterators into the entries last only until an insertion makes the
 * vector grow or Clear runs.
 */
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "foundation/core/Exceptions.h"

namespace torvane {

// A map that enumerates its entries in insertion order. Lookups go through a sorted index,
// so keys need only an ordering.
template <typename K, typename V>
class OrderedMap {
public:
    using Entry = std::pair<K, V>;
    using const_iterator = typename std::vector<Entry>::const_iterator;
    using iterator = typename std::vector<Entry>::iterator;

    // Adds a new key; a key already present is a duplicate-key error.
    void Add(K key, V value) {
        if (!TryAdd(std::move(key), std::move(value))) throw ArgumentException("An item with the same key has already been added.");
    }

    bool TryAdd(K key, V value) {
        // Tested before either container is touched, so a refused duplicate leaves the map as it
        // was.
        if (_index.contains(key)) return false;
        // The size before the append is the new entry's position: with two entries present, the
        // third gets 2. The key is copied here because the next line moves it.
        _index.emplace(key, _entries.size());
        _entries.emplace_back(std::move(key), std::move(value));
        return true;
    }

    // Adds the key or replaces its value in place; the key keeps its first position.
    void Set(K key, V value) {
        if (auto found = _index.find(key); found != _index.end()) {
            // After inserting A then B, setting A again overwrites position 0, so enumeration
            // still gives A, B.
            _entries[found->second].second = std::move(value);
            return;
        }
        _index.emplace(key, _entries.size());
        _entries.emplace_back(std::move(key), std::move(value));
    }

    const V* Find(const K& key) const {
        auto found = _index.find(key);
        return found == _index.end() ? nullptr : &_entries[found->second].second;
    }
    V* Find(const K& key) {
        auto found = _index.find(key);
        return found == _index.end() ? nullptr : &_entries[found->second].second;
    }

    // Lookup of a key that is absent is a key-not-found error.
    const V& At(const K& key) const {
        if (const V* value = Find(key)) return *value;
        throw KeyNotFoundException("The given key was not present in the dictionary.");
    }
    V& At(const K& key) {
        if (V* value = Find(key)) return *value;
        throw KeyNotFoundException("The given key was not present in the dictionary.");
    }

    // When the key is absent, out keeps whatever the caller had in it.
    bool TryGetValue(const K& key, V& out) const {
        if (const V* value = Find(key)) {
            out = *value;
            return true;
        }
        return false;
    }

    bool Contains(const K& key) const { return _index.contains(key); }
    std::size_t Count() const { return _entries.size(); }
    bool Empty() const { return _entries.empty(); }

    void Clear() {
        _entries.clear();
        _index.clear();
    }

    std::vector<K> Keys() const {
        std::vector<K> keys;
        keys.reserve(_entries.size());
        for (const auto& entry : _entries) keys.push_back(entry.first);
        return keys;
    }

    std::vector<V> Values() const {
        std::vector<V> values;
        values.reserve(_entries.size());
        for (const auto& entry : _entries) values.push_back(entry.second);
        return values;
    }

    // Positions count from 0; one past the end throws std::out_of_range.
    const Entry& EntryAt(std::size_t position) const { return _entries.at(position); }

    const_iterator begin() const { return _entries.begin(); }
    const_iterator end() const { return _entries.end(); }
    // Values may be changed through these iterators, but keys must not be: the index would still
    // list the old key.
    iterator begin() { return _entries.begin(); }
    iterator end() { return _entries.end(); }

    // The index follows from the entries, so comparing the entries is enough. Order counts: the
    // same pairs inserted in another order are unequal.
    friend bool operator==(const OrderedMap& a, const OrderedMap& b) { return a._entries == b._entries; }

private:
    std::vector<Entry> _entries;
    std::map<K, std::size_t> _index;
};

}  // namespace torvane
