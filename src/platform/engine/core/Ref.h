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
    Ref(T* object) : object_(object) {
        if (object) {
            lifeline_ = detail::LifelineOf(AsObject(object));
        }
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : object_(other.object_), lifeline_(other.lifeline_) {}

    T* Get() const { return lifeline_ && lifeline_->alive ? object_ : nullptr; }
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
        object_ = nullptr;
        lifeline_.reset();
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

    T* object_ = nullptr;
    std::shared_ptr<const detail::Lifeline> lifeline_;
};

}  // namespace torvane::platform::engine
