#pragma once

#include <string>
#include <typeinfo>
#include <utility>

#include "foundation/core/TypeName.h"
#include "foundation/singletons/Singleton.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/ObjectTemplate.h"
#include "platform/engine/core/Routine.h"

namespace torvane {

// What loading a module's template fails with when the resource is not an object template.
class InvalidCastException : public std::bad_cast {
public:
    explicit InvalidCastException(std::string message) : _message(std::move(message)) {}
    const char* what() const noexcept override { return _message.c_str(); }

private:
    std::string _message;
};

namespace detail {

// A copy of the template named after T's full type name, and its T; a copy without a T is
// taken away again and gives null.
template <typename T>
T* InstantiateModule(const platform::engine::ObjectTemplate& original) {
    auto* copy = platform::engine::Object::Instantiate(original);
    T* module = copy->GetComponent<T>();
    if (!module) {
        platform::engine::Object::DestroyImmediate(copy);
        return nullptr;
    }
    copy->SetName(torvane::FullTypeName<T>());
    return module;
}

}  // namespace detail

// A singleton made on first read from the object template whose resource path is T's full
// type name (its root carries the T). Missing templates, or ones without a T, make nothing.
// After the application has begun to quit nothing is made any more.
template <typename T>
class AutoLoadSingleton : public Singleton<T> {
public:
    static void Create() {
        if (_quitting || Singleton<T>::Instance()) return;
        auto original = platform::engine::ObjectTemplate::Load(torvane::FullTypeName<T>());
        if (!original) return;
        if (T* module = detail::InstantiateModule<T>(*original)) Singleton<T>::SetInstance(module);
    }

    // The same as a routine that loads over a frame. It does not look at quitting or at an
    // existing instance; a resource that is not an object template fails the routine.
    static platform::engine::Routine CreateAsync() {
        const auto path = torvane::FullTypeName<T>();
        co_await platform::engine::NextFrame();
        auto original = platform::engine::ObjectTemplate::Load(path);
        if (!original) throw InvalidCastException("Specified cast is not valid: \"" + path + "\" is not an object template.");
        if (T* module = detail::InstantiateModule<T>(*original)) Singleton<T>::SetInstance(module);
    }

    static T* Instance() {
        if (T* instance = Singleton<T>::Instance()) return instance;
        Create();
        return Singleton<T>::Instance();
    }

protected:
    void OnApplicationQuit() override { _quitting = true; }

private:
    static inline bool _quitting = false;
};

}  // namespace torvane
