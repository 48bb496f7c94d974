#pragma once

#include <algorithm>
#include <concepts>
#include <memory>
#include <mutex>
#include <optional>
#include <ranges>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "foundation/core/Exceptions.h"
#include "foundation/core/TypeName.h"
#include "foundation/core/UniqueId.h"

namespace torvane {

namespace detail {

// An object's own text: its ToString() when it has one, else its type's full name.
template <typename T>
std::string ObjectText(const T& object) {
    if constexpr (requires {
                      { object.ToString() } -> std::convertible_to<std::string>;
                  }) {
        return object.ToString();
    } else {
        return FullTypeName<T>();
    }
}

// The id of a sequence element, whether the element is an object or points to one.
template <typename E>
UniqueId IdOfElement(const E& element) {
    if constexpr (requires { element->GetUniqueId(); }) {
        if (!element) throw NullReferenceException();
        return element->GetUniqueId();
    } else {
        return element.GetUniqueId();
    }
}

}  // namespace detail

// A list of shared items that refuses two items with the same id and finds items by id.
// Short lists search linearly; from DictionaryCreationThreshold keys on, an id-to-position
// index makes lookups constant-time. Not synchronised.
//
// A list wrapped with the shared-list constructor stays the caller's: both see every change,
// and the caller may still change it directly (the id checks then cover only what passes here).
template <typename T>
class UniquelyIdentifiedList {
    static_assert(std::is_base_of_v<IUniquelyIdentified, T>, "items must be uniquely identified");

public:
    using Item = std::shared_ptr<T>;
    using Items = std::vector<Item>;
    using const_iterator = typename Items::const_iterator;

    static constexpr int DictionaryCreationThreshold = 10;

    UniquelyIdentifiedList() : _list(std::make_shared<Items>()) {}

    // Shares the caller's list without a copy; a duplicated id throws ArgumentException.
    explicit UniquelyIdentifiedList(std::shared_ptr<Items> list) : _list(std::move(list)) {
        if (!_list) throw ArgumentException("Value cannot be null.", "collection");
        if (Count() >= DictionaryCreationThreshold) {
            CreateDictionary();
            return;
        }
        std::lock_guard lock(_dupKeyCheckerAccess);
        if (!_dupKeyChecker) _dupKeyChecker = std::make_unique<std::unordered_set<UniqueId>>();
        _dupKeyChecker->clear();
        for (const Item& item : *_list) {
            if (!_dupKeyChecker->insert(detail::IdOfElement(item)).second) throw DuplicatedKey(*item);
        }
    }

    // Copies any other sequence of items, adding them one by one.
    template <std::ranges::input_range R>
        requires(!std::same_as<std::remove_cvref_t<R>, UniquelyIdentifiedList> &&
                 std::convertible_to<std::ranges::range_reference_t<R>, Item>)
    explicit UniquelyIdentifiedList(R&& items) : UniquelyIdentifiedList() {
        for (auto&& item : items) Add(item);
    }

    UniquelyIdentifiedList(const UniquelyIdentifiedList&) = delete;
    UniquelyIdentifiedList& operator=(const UniquelyIdentifiedList&) = delete;
    UniquelyIdentifiedList(UniquelyIdentifiedList&&) noexcept = default;
    UniquelyIdentifiedList& operator=(UniquelyIdentifiedList&&) noexcept = default;

    // Position of the item with this id, or -1.
    int IndexOf(const UniqueId& id) const {
        if (_dict) {
            const auto found = _dict->find(id);
            return found == _dict->end() ? -1 : found->second;
        }
        for (int n = 0; n < Count(); ++n) {
            if (detail::IdOfElement((*_list)[n]) == id) return n;
        }
        return -1;
    }
    bool Contains(const UniqueId& id) const { return IndexOf(id) != -1; }

    // Throws KeyNotFoundException with the id's text.
    const Item& operator[](const UniqueId& id) const {
        const int index = IndexOf(id);
        if (index == -1) throw KeyNotFoundException(id.ToString());
        return (*_list)[index];
    }
    Item Get(const UniqueId& id, Item defaultValue = nullptr) const {
        const int index = IndexOf(id);
        return index == -1 ? std::move(defaultValue) : (*_list)[index];
    }
    bool Remove(const UniqueId& id) {
        const int index = IndexOf(id);
        if (index == -1) return false;
        RemoveAt(index);
        return true;
    }

    // Items are matched by id, not by identity.
    int IndexOf(const Item& item) const { return IndexOf(detail::IdOfElement(item)); }
    bool Contains(const Item& item) const { return IndexOf(item) != -1; }
    bool Remove(const Item& item) { return Remove(detail::IdOfElement(item)); }

    void Add(Item item) {
        AddKey(item, Count());
        _list->push_back(std::move(item));
    }

    void Insert(int index, Item item) {
        if (index < 0 || index > Count()) throw std::out_of_range("Index must be within the bounds of the List.");
        AddKey(item, index);
        _list->insert(_list->begin() + index, std::move(item));
    }

    void RemoveAt(int index) {
        CheckIndex(index);
        Item item = std::move((*_list)[index]);
        _list->erase(_list->begin() + index);
        RemoveKey(item);
        if (_dict) {
            for (auto& entry : *_dict) {
                if (entry.second > index) --entry.second;
            }
        }
    }

    const Item& operator[](int index) const {
        CheckIndex(index);
        return (*_list)[index];
    }

    // Replaces the item at index. An item with the same id as the one it replaces is accepted;
    // an id held by another item is refused and leaves list and index as they were.
    void Set(int index, Item value) {
        CheckIndex(index);
        const UniqueId id = detail::IdOfElement(value);
        Item& slot = (*_list)[index];
        if (slot && slot->GetUniqueId() == id) {
            slot = std::move(value);
            return;
        }
        if (_dict) {
            if (_dict->contains(id)) throw DictionaryDuplicate(id);
            if (slot) _dict->erase(slot->GetUniqueId());
            _dict->emplace(id, index);
        } else {
            if (Contains(id)) throw DuplicatedKey(*value);
            if (!slot) ++_keyCount;
        }
        slot = std::move(value);
    }

    int Count() const { return static_cast<int>(_list->size()); }
    bool IsReadOnly() const { return false; }

    // Empties the list; an index, once built, stays (empty).
    void Clear() {
        _list->clear();
        if (_dict) _dict->clear();
        _keyCount = 0;
    }

    void CopyTo(std::span<Item> array, int arrayIndex) const {
        if (arrayIndex < 0) throw std::out_of_range("Non-negative number required.");
        if (array.size() < static_cast<std::size_t>(arrayIndex) + _list->size()) {
            throw ArgumentException("Destination array was not long enough.");
        }
        std::copy(_list->begin(), _list->end(), array.begin() + arrayIndex);
    }

    const_iterator begin() const { return _list->cbegin(); }
    const_iterator end() const { return _list->cend(); }

private:
    void CheckIndex(int index) const {
        if (index < 0 || index >= Count()) {
            throw std::out_of_range("Index was out of range. Must be non-negative and less than the size of the collection.");
        }
    }

    // Enters the id of an item about to take this position, or throws before anything changes.
    void AddKey(const Item& item, int position) {
        const UniqueId id = detail::IdOfElement(item);
        if (!_dict && _keyCount != DictionaryCreationThreshold) {
            if (Contains(id)) throw DuplicatedKey(*item);
            ++_keyCount;
            return;
        }
        if (!_dict) CreateDictionary();
        if (_dict->contains(id)) throw DictionaryDuplicate(id);
        if (position < Count()) {
            for (auto& entry : *_dict) {
                if (entry.second >= position) ++entry.second;
            }
        }
        _dict->emplace(id, position);
    }

    void RemoveKey(const Item& item) {
        if (!item) return;
        if (_dict) {
            _dict->erase(item->GetUniqueId());
        } else {
            --_keyCount;
        }
    }

    void CreateDictionary() {
        auto dict = std::make_unique<std::unordered_map<UniqueId, int>>(_list->size());
        for (int n = 0; n < Count(); ++n) {
            const UniqueId id = detail::IdOfElement((*_list)[n]);
            if (!dict->emplace(id, n).second) throw DictionaryDuplicate(id);
        }
        _dict = std::move(dict);
    }

    static ArgumentException DuplicatedKey(const T& item) {
        return ArgumentException("Duplicated key: " + item.GetUniqueId().ToString() + " > " + detail::ObjectText(item));
    }
    static ArgumentException DictionaryDuplicate(const UniqueId& id) {
        return ArgumentException("An item with the same key has already been added. Key: " + id.ToString());
    }

    std::shared_ptr<Items> _list;
    std::unique_ptr<std::unordered_map<UniqueId, int>> _dict;
    int _keyCount = 0;

    inline static std::mutex _dupKeyCheckerAccess;
    inline static std::unique_ptr<std::unordered_set<UniqueId>> _dupKeyChecker;
};

// Lookups by id over any sequence of identified objects or of pointers to them, in sequence order.
namespace UniquelyIdentifiedExtensions {

template <std::ranges::input_range R>
std::ranges::range_value_t<R> First(const R& items, const UniqueId& id) {
    for (const auto& item : items) {
        if (detail::IdOfElement(item) == id) return item;
    }
    throw InvalidOperationException("Sequence contains no matching element");
}

template <std::ranges::input_range R>
std::ranges::range_value_t<R> Single(const R& items, const UniqueId& id) {
    std::optional<std::ranges::range_value_t<R>> match;
    for (const auto& item : items) {
        if (detail::IdOfElement(item) != id) continue;
        if (match) throw InvalidOperationException("Sequence contains more than one matching element");
        match.emplace(item);
    }
    if (!match) throw InvalidOperationException("Sequence contains no matching element");
    return std::move(*match);
}

template <std::ranges::input_range R>
std::ranges::range_value_t<R> FirstOrDefault(const R& items, const UniqueId& id, std::ranges::range_value_t<R> defaultValue) {
    for (const auto& item : items) {
        if (detail::IdOfElement(item) == id) return item;
    }
    return defaultValue;
}

// No match and several matches both give defaultValue.
template <std::ranges::input_range R>
std::ranges::range_value_t<R> SingleOrDefault(const R& items, const UniqueId& id, std::ranges::range_value_t<R> defaultValue) {
    std::optional<std::ranges::range_value_t<R>> match;
    for (const auto& item : items) {
        if (detail::IdOfElement(item) != id) continue;
        if (match) return defaultValue;
        match.emplace(item);
    }
    return match ? std::move(*match) : std::move(defaultValue);
}

// A new list holding the items, added one by one.
template <std::ranges::input_range R>
auto ToUniquelyIdentifiedList(R&& items) {
    using Element = typename std::remove_cvref_t<std::ranges::range_value_t<R>>::element_type;
    return UniquelyIdentifiedList<Element>(std::forward<R>(items));
}

// Wraps the caller's list without a copy.
template <typename T>
UniquelyIdentifiedList<T> ToUniquelyIdentifiedList(std::shared_ptr<std::vector<std::shared_ptr<T>>> items) {
    return UniquelyIdentifiedList<T>(std::move(items));
}

}  // namespace UniquelyIdentifiedExtensions

}  // namespace torvane
