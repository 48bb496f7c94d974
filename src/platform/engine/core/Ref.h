#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace torvane::platform::engine {

class Object;

namespace detail {

// Shared between an engine object and every handle to it; outlives the object so that
// handles can tell that it is gone.
struct Lifeline {
    bool alive = true;
};

std::shared_ptr<const Lifeline> LifelineOf(const Object& object);

}  // namespace detail

// A weak handle to an engine object (a game object or a component). It answers false and
// Get() answers null once the object is destroyed, as the engine's own references compare
// equal to null then. Keep a Ref wherever a pointer could outlive its object.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : _object(object) {
        if (object) {
            _lifeline = detail::LifelineOf(AsObject(object));
        }
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : _object(other._object), _lifeline(other._lifeline) {}

    T* Get() const { return _lifeline && _lifeline->alive ? _object : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }

    // Reaching through a handle whose object is gone is a programming error.
    T* operator->() const { return &operator*(); }
    T& operator*() const {
        T* object = Get();
        if (!object) {
            throw std::logic_error(std::string("The object of type ") + typeid(T).name() +
                                   " has been destroyed but is still being accessed.");
        }
        return *object;
    }

    // As in the engine, destroyed objects compare equal to null and to each other.
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return Get() == other.Get();
    }
    bool operator==(const T* other) const { return Get() == other; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    void Reset() {
        _object = nullptr;
        _lifeline.reset();
    }

private:
    template <class>
    friend class Ref;

    static const Object& AsObject(T* object) {
        if constexpr (std::is_base_of_v<Object, T>) {
            return *object;
        } else {
            const auto* engineObject = dynamic_cast<const Object*>(object);
            if (!engineObject) {
                throw std::logic_error(std::string("Ref of a type that is not an engine object: ") + typeid(T).name());
            }
            return *engineObject;
        }
    }

    T* _object = nullptr;
    std::shared_ptr<const detail::Lifeline> _lifeline;
};

}  // namespace torvane::platform::engine
