#pragma once

#include <type_traits>
#include <unordered_map>

#include "platform/engine/core/Object.h"

namespace torvane::platform::engine {

// The originals of a fresh copy and their copies, handed to Component::OnCloned. Map answers
// the copy of an object inside the copied tree and the object itself otherwise, so handles to
// objects outside the tree keep pointing where they did.
class CloneMap {
public:
    Object* Find(const Object* original) const {
        auto found = _copies.find(original);
        return found == _copies.end() ? nullptr : found->second;
    }

    template <class T>
    T* Map(T* original) const {
        if (!original) {
            return nullptr;
        }
        const Object* key;
        if constexpr (std::is_base_of_v<Object, T>) {
            key = original;
        } else {
            key = dynamic_cast<const Object*>(original);
        }
        Object* copy = Find(key);
        return copy ? dynamic_cast<T*>(copy) : original;
    }

    template <class T>
    Ref<T> Map(const Ref<T>& original) const {
        return Ref<T>(Map(original.Get()));
    }

    void Add(const Object* original, Object* copy) { _copies[original] = copy; }

private:
    std::unordered_map<const Object*, Object*> _copies;
};

}  // namespace torvane::platform::engine
