#pragma once

#include "foundation/AutoLoadSingleton.h"
#include "foundation/Manager.h"

namespace torvane {

// An auto-loaded singleton that survives scene loads and refuses a second instance.
template <typename T>
class AutoLoadManager : public AutoLoadSingleton<T> {
protected:
    void Awake() override { detail::InitialiseManager<T>(*this); }
};

}  // namespace torvane
