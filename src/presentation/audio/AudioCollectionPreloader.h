#pragma once

#include <memory>
#include <vector>

#include "platform/engine/core/ScriptBehaviour.h"
#include "presentation/audio/AudioCollection.h"

namespace torvane {

// Holds collections loaded for a scene: taken at creation (Awake timing) or at the first frame
// (Start), released when destroyed, whatever the timing.
class AudioCollectionPreloader final : public platform::engine::ScriptBehaviour {
public:
    AudioBanksLoadTiming loadTiming = AudioBanksLoadTiming::Awake;
    std::vector<std::shared_ptr<AudioCollection>> collections;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void LoadAll();
    bool _loaded = false;
};

}  // namespace torvane
