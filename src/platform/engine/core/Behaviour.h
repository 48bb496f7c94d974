#pragma once

#include "platform/engine/core/Component.h"

namespace torvane::platform::engine {

// A component that can be switched off on its own: a disabled behaviour gets no OnEnable,
// Start, updates or application events until it is enabled again.
class Behaviour : public Component {
public:
    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled and on an object active in the hierarchy, with OnEnable delivered.
    bool isActiveAndEnabled() const;

protected:
    Behaviour() = default;
    Behaviour(const Behaviour&) = default;

private:
    bool IsEnabledSelf() const final { return _enabled; }

    bool _enabled = true;
};

}  // namespace torvane::platform::engine
