#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "config/OrderedMap.h"
#include "foundation/core/UniqueId.h"

namespace torvane {

// A read-only table of records by id, enumerated in the order the records were authored.
// It holds the very record objects of the authored list, never copies.
template <typename T>
class IdTable {
public:
    using Entries = OrderedMap<UniqueId, std::shared_ptr<T>>;

    // An id that is absent is a key-not-found error.
    const std::shared_ptr<T>& operator[](const UniqueId& id) const { return _entries.At(id); }
    const std::shared_ptr<T>& At(const UniqueId& id) const { return _entries.At(id); }
    bool TryGetValue(const UniqueId& id, std::shared_ptr<T>& record) const { return _entries.TryGetValue(id, record); }
    // None when absent.
    std::shared_ptr<T> Find(const UniqueId& id) const {
        const auto* record = _entries.Find(id);
        return record ? *record : nullptr;
    }
    bool ContainsKey(const UniqueId& id) const { return _entries.Contains(id); }
    std::size_t Count() const { return _entries.Count(); }
    std::vector<UniqueId> Keys() const { return _entries.Keys(); }
    std::vector<std::shared_ptr<T>> Values() const { return _entries.Values(); }

    typename Entries::const_iterator begin() const { return _entries.begin(); }
    typename Entries::const_iterator end() const { return _entries.end(); }

    // Adds the record under its id; a second record with the same id is a duplicate-key error.
    void Add(const UniqueId& id, std::shared_ptr<T> record) {
        if (!_entries.TryAdd(id, std::move(record))) {
            throw ArgumentException("An item with the same key has already been added. Key: " + id.ToString());
        }
    }
    void Clear() { _entries.Clear(); }

private:
    Entries _entries;
};

}  // namespace torvane
