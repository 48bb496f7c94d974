#pragma once

#include "foundation/singletons/AutoLoadSingleton.h"
#include "foundation/singletons/Manager.h"

namespace torvane {

// An auto-loaded singleton that survives scene loads and refuses a second instance.
template <typename T>
class AutoLoadManager : public AutoLoadSingleton<T> {
protected:
    void Awake() override { detail::InitialiseManager<T>(*this); }
};

}  // namespace torvane
