#pragma once

#include "foundation/singletons/AutoCreateSingleton.h"
#include "foundation/singletons/Manager.h"

namespace torvane {

// An auto-created singleton that survives scene loads and refuses a second instance.
template <typename T>
class AutoCreateManager : public AutoCreateSingleton<T> {
protected:
    void Awake() override { detail::InitialiseManager<T>(*this); }
};

}  // namespace torvane
