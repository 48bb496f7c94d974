#pragma once

#include "foundation/core/TypeName.h"
#include "foundation/singletons/Singleton.h"
#include "platform/engine/core/Entity.h"

namespace torvane {

// A singleton made on first read: a fresh scene object named after T's full type name
// holding a new T. After the application has begun to quit nothing is made any more, so
// late reads during shutdown get null instead of bringing a module back.
template <typename T>
class AutoCreateSingleton : public Singleton<T> {
public:
    static void Create() {
        if (_quitting || Singleton<T>::Instance()) return;
        auto* object = platform::engine::Entity::Create(torvane::FullTypeName<T>());
        // On an active object the component initialises here, before it becomes the instance.
        Singleton<T>::SetInstance(object->template AddComponent<T>());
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
