#pragma once

#include <stdexcept>

#include "foundation/singletons/Singleton.h"

namespace torvane {

namespace detail {

// The rule of every manager form, when the component is initialised: while an instance is
// known a second manager fails and the first stays; otherwise the manager survives scene
// loads. It only reads the instance, never sets it.
template <typename T>
void InitialiseManager(platform::engine::Component& manager) {
    if (Singleton<T>::IsValid()) throw std::runtime_error("Duplicated manager");
    platform::engine::Object::KeepAcrossSceneLoads(manager.entity());
}

}  // namespace detail

// A singleton that survives scene loads and refuses a second instance.
template <typename T>
class Manager : public Singleton<T> {
protected:
    void Awake() override { detail::InitialiseManager<T>(*this); }
};

}  // namespace torvane
