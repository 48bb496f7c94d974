#pragma once

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/core/ScriptBehaviour.h"

namespace torvane {

// A scene component that exists once per run, found in the loaded scenes on first read.
// T derives from Singleton<T> (or one of its forms); a T that overrides OnDestroy, Awake
// or OnApplicationQuit calls the base's too.
template <typename T>
class Singleton : public platform::engine::ScriptBehaviour {
public:
    // The known instance; when there is none (or it was destroyed), the first T on an
    // active object of the loaded scenes, remembered from then on. Null when there is none.
    static T* Instance() {
        if (!_instance) _instance = platform::engine::Object::FindFirstOfType<T>();
        return _instance.Get();
    }

    // A live instance is known; never searches.
    static bool IsValid() { return static_cast<bool>(_instance); }

    static void Clear() { _instance.Reset(); }

    // Destroys the instance's scene object at once.
    static void Reset() {
        if (T* instance = _instance.Get()) platform::engine::Object::DestroyImmediate(instance->entity());
    }

protected:
    static void SetInstance(T* instance) { _instance = instance; }

    void OnDestroy() override {
        if (_instance.Get() == static_cast<T*>(this)) Clear();
    }

private:
    static inline platform::engine::Ref<T> _instance;
};

}  // namespace torvane
