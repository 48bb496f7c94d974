#pragma once

#include "platform/engine/core/Behaviour.h"

namespace torvane::platform::audio {

// The engine's ear: its sources (AudioSource) are heard while at least one listener is
// enabled on an active object. Until the first listener appears they are heard.
class AudioListener final : public engine::Behaviour {
public:
    static int EnabledCount();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace torvane::platform::audio
