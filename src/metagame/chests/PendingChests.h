#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "foundation/core/UniqueId.h"
#include "platform/engine/core/Event.h"

namespace torvane {

// Chests the server granted outside the slots and that are not opened yet. Entries are
// compared by identity: two entries with one chest id are two members.
class PendingChests {
public:
    class PendingChest {
    public:
        explicit PendingChest(UniqueId itemId) : _itemId(itemId) {}
        const UniqueId& ItemId() const { return _itemId; }

    private:
        UniqueId _itemId;
    };

    using Entry = std::shared_ptr<PendingChest>;
    using Event = platform::engine::Event<const Entry&>;

    // Raises Added and answers true when the entry was not yet a member.
    bool Add(const Entry& pending);
    // Raises Removed and answers true when the entry was a member.
    bool Remove(const Entry& pending);
    // Raises Removed for each entry taken out, as it goes.
    int RemoveWhere(const std::function<bool(const PendingChest&)>& predicate);
    void Clear();

    bool Contains(const Entry& pending) const { return pending && _entries.contains(pending); }
    void CopyTo(std::vector<Entry>& array, std::size_t arrayIndex) const;
    std::size_t Count() const { return _entries.size(); }
    bool IsReadOnly() const { return false; }
    std::unordered_set<Entry>::const_iterator begin() const { return _entries.begin(); }
    std::unordered_set<Entry>::const_iterator end() const { return _entries.end(); }

    std::string ToString() const;
    std::size_t GetListenerCount() const { return _added.Count(); }

    Event& Added() { return _added; }
    Event& Removed() { return _removed; }

private:
    std::unordered_set<Entry> _entries;
    Event _added;
    Event _removed;
};

}  // namespace torvane
