/*
 * Keeps a set of pending chests and tells listeners about each real change. The set is updated
 * before its event is raised, so a listener already sees the new membership.
 */
#include "metagame/chests/PendingChests.h"

namespace torvane {

bool PendingChests::Add(const Entry& pending) {
    if (!pending || !_entries.insert(pending).second) return false;
    _added.Invoke(pending);
    return true;
}

bool PendingChests::Remove(const Entry& pending) {
    if (!pending || _entries.erase(pending) == 0) return false;
    _removed.Invoke(pending);
    return true;
}

int PendingChests::RemoveWhere(const std::function<bool(const PendingChest&)>& predicate) {
    int removed = 0;
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (!predicate(**it)) {
            ++it;
            continue;
        }
        // The copy keeps the entry alive for the listeners after erase has dropped the set's own
        // pointer.
        const Entry entry = *it;
        it = _entries.erase(it);
        _removed.Invoke(entry);
        ++removed;
    }
    return removed;
}

void PendingChests::Clear() {
    RemoveWhere([](const PendingChest&) { return true; });
}

void PendingChests::CopyTo(std::vector<Entry>& array, std::size_t arrayIndex) const {
    // Only grows the array; elements outside the copied range keep their values. The copies come
    // in the set's unspecified order.
    if (array.size() < arrayIndex + _entries.size()) array.resize(arrayIndex + _entries.size());
    for (const auto& entry : _entries) array[arrayIndex++] = entry;
}

std::string PendingChests::ToString() const {
    std::string text = "PendingChests [";
    bool first = true;
    // Two entries give "PendingChests [PendingChest,PendingChest]".
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        text += first ? "" : ",";
        text += "PendingChest";
        first = false;
    }
    return text + "]";
}

}  // namespace torvane
