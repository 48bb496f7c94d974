#pragma once

#include "platform/engine/core/ScriptBehaviour.h"

namespace torvane {

// Marks a scene object as a sound's place: its sounds are panned by where it is against the
// ear. It tells the sound engine its position after every frame's moves.
class AudioObject final : public platform::engine::ScriptBehaviour {
protected:
    void OnEnable() override { Place(); }
    void LateUpdate() override { Place(); }

private:
    void Place();
};

// The ear: the sound engine hears from this object's position, its right hand to the right.
// While none is enabled every sound is in the middle.
class AudioObjectListener final : public platform::engine::ScriptBehaviour {
protected:
    void OnEnable() override { Place(); }
    void LateUpdate() override { Place(); }
    void OnDisable() override;

private:
    void Place();
};

}  // namespace torvane
