#pragma once

#include "platform/engine/core/Behaviour.h"

namespace torvane::platform::audio {

// The engine's ear: its sources (AudioSource) are heard while at least one listener is
// enabled on an active object. While no listener exists at all (before the first, after the
// last is destroyed) they are heard.
class AudioListener final : public engine::Behaviour {
public:
    static int EnabledCount();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace torvane::platform::audio
