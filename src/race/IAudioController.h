#pragma once

namespace torvane {

// The game's sound as the race controllers touch it: effect pitch and volume that follow the
// speed the cars run at.
class IAudioController {
public:
    virtual ~IAudioController() = default;

    // timeScale: 1 for the normal speed.
    virtual void SetSfxPitchWithTimeScale(float timeScale) = 0;
    virtual void SetSfxVolumeWithTimeScale(float timeScale) = 0;
};

}  // namespace torvane
