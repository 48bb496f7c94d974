#pragma once

namespace torvane {

// The player's music and effect volumes (0 to 100) as the core player takes them.
class VolumeSettings {
public:
    // At start-up, from the device settings: the volumes only, no mute or unmute.
    static void Apply(int musicVolume, int sfxVolume);
    // A change in the settings: the volume, then unmuted above 1, muted at 0 and at 1 (so 1
    // is silent, as 0 is). The caller saves it and, for effects, plays the test sound.
    static void ChangeMusic(int volume);
    static void ChangeSfx(int volume);
};

}  // namespace torvane
