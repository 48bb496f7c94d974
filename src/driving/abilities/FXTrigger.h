#pragma once

#include <vector>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/core/ScriptBehaviour.h"

namespace torvane {

// Effect parts switched together. It stops itself when it is created.
class FXTrigger : public platform::engine::ScriptBehaviour {
public:
    std::vector<platform::engine::Ref<platform::engine::Entity>> Objects;

    // Activates every listed object.
    void Play();
    // Deactivates every listed object.
    void Stop();
    void Clear() { Stop(); }

protected:
    void Awake() override { Stop(); }
    void OnCloned(const platform::engine::CloneMap& map) override;
};

}  // namespace torvane
