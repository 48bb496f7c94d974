/*
 * Numbers a document's distinct keys by first appearance, so that writer and reader build the same
 * table without storing it. Add and Get both hand new keys to Remember, which keeps the list and
 * the map in step. References resolve correctly only when keys are read in the order they were
 * written.
 */
#include "foundation/save/KeyStore.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "foundation/core/Exceptions.h"

namespace torvane {
namespace {

bool IsNumberSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A decimal int32 with optional surrounding white space and sign, as integer parsing accepts it.
std::optional<int32_t> ParseInt32(std::string_view text) {
    while (!text.empty() && IsNumberSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsNumberSpace(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    int64_t magnitude = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        // Checked after each digit, so the int64 cannot overflow however long the text is.
        // 2147483648 passes here as the magnitude of INT32_MIN and is refused below when it has no
        // minus sign.
        if (magnitude > int64_t{INT32_MAX} + 1) return std::nullopt;
    }
    const int64_t value = negative ? -magnitude : magnitude;
    if (value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

}  // namespace

void KeyStore::Remember(const std::string& key) {
    // A known key keeps its first index and is not appended again, so later indices do not shift.
    // After "a" and "b", "c" gets 2.
    if (_indexOf.emplace(key, static_cast<int>(_keys.size())).second) _keys.push_back(key);
}

std::string KeyStore::Add(const std::string& key) {
    const auto found = _indexOf.find(key);
    if (found != _indexOf.end()) return "$" + std::to_string(found->second);
    Remember(key);
    return key;
}

std::string KeyStore::Get(const std::string& key) {
    if (!key.empty() && key.front() == '$') {
        const auto index = ParseInt32(std::string_view(key).substr(1));
        // "$x" and "$-1" fall through and are remembered as ordinary keys, each taking an index;
        // "$-2" throws.
        if (index && *index != -1) {
            if (*index < 0 || static_cast<std::size_t>(*index) >= _keys.size()) {
                throw std::out_of_range("Index was out of range. Must be non-negative and less than the size of the collection.");
            }
            return _keys[static_cast<std::size_t>(*index)];
        }
    }
    Remember(key);
    return key;
}

void KeyStore::EnterNested() {
    if (_depth >= MaxNestingDepth) throw FormatException("Save document nested too deeply");
    ++_depth;
}

}  // namespace torvane
