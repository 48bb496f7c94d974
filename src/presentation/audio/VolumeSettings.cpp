/*
 * Forwards volume settings to the core player's static controls, adding the mute decision only for
 * changes made while running.
 */
#include "presentation/audio/VolumeSettings.h"

#include "presentation/audio/CoreAudioPlayer.h"

namespace torvane {

void VolumeSettings::Apply(int musicVolume, int sfxVolume) {
    CoreAudioPlayer::SetMusicVolume(musicVolume);
    CoreAudioPlayer::SetSfxVolume(sfxVolume);
}

void VolumeSettings::ChangeMusic(int volume) {
    CoreAudioPlayer::SetMusicVolume(volume);
    // The level is set even when muting follows: 1 sets volume 1 and mutes, 2 sets volume 2 and
    // unmutes.
    if (volume > 1) CoreAudioPlayer::UnmuteMusic();
    else CoreAudioPlayer::MuteMusic();
}

void VolumeSettings::ChangeSfx(int volume) {
    CoreAudioPlayer::SetSfxVolume(volume);
    if (volume > 1) CoreAudioPlayer::UnmuteSfx();
    else CoreAudioPlayer::MuteSfx();
}

}  // namespace torvane
