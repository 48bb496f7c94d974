#pragma once

#include "race/IAudioController.h"

namespace torvane {

// No sound: every call does nothing.
class NullAudioController final : public IAudioController {
public:
    void SetSfxPitchWithTimeScale(float) override {}
    void SetSfxVolumeWithTimeScale(float) override {}
};

}  // namespace torvane
