/*
 * Turns navigator states into music events while holding at most one use of the menu's collection.
 * Two flags carry the state between calls: one stops a repeated Home from restarting the music,
 * the other pairs each load with one unload.
 */
#include "presentation/audio/MenuAudioPlayer.h"

#include <nlohmann/json.hpp>

namespace torvane {

bool MenuAudioCollection::Read(const nlohmann::json& asset, std::string&) {
    PlayMenuMusic = EventField(asset, "PlayMenuMusic");
    StopMenuMusic = EventField(asset, "StopMenuMusic");
    ButtonClick = EventField(asset, "ButtonClick");
    ButtonBack = EventField(asset, "ButtonBack");
    return true;
}

void MenuAudioPlayer::Awake() {
    if (!audioCollection) audioCollection = std::make_shared<MenuAudioCollection>();
    AudioPlayer::Awake();
}

void MenuAudioPlayer::OnStateChanged(int state) {
    if (state == kTrackPreview || state == kHud) {
        // Clearing the flag lets the next Home start the music again. The stop event is posted
        // before the use is given back, while the collection is still held.
        _isMenuMusicPlaying = false;
        StopMenuMusic();
        ReleaseMusicUse();
        return;
    }
    if (state == kHome && !_isMenuMusicPlaying) {
        _isMenuMusicPlaying = true;
        if (!_holdsMusicUse) {
            AudioManager::LoadAudioCollection(audioCollection);
            _holdsMusicUse = true;
        }
        StartMenuMusic();
    }
}

void MenuAudioPlayer::ReleaseMusicUse() {
    if (!_holdsMusicUse) return;
    _holdsMusicUse = false;
    AudioManager::UnloadAudioCollection(audioCollection);
}

void MenuAudioPlayer::OnDestroy() {
    // Covers a player destroyed on Home, where no later state would give the use back.
    ReleaseMusicUse();
    AudioPlayer::OnDestroy();
}

}  // namespace torvane
