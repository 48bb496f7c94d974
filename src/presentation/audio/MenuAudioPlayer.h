#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

#include "presentation/audio/AudioPlayer.h"
#include "views/IMenuAudioPlayer.h"

namespace torvane {

struct MenuAudioCollection : AudioCollection {
    SoundEvent PlayMenuMusic, StopMenuMusic, ButtonClick, ButtonBack;

    bool Read(const nlohmann::json& asset, std::string& error) override;
};

// The menu's music by navigator state and the screens' button sounds: click for confirming
// and opening, back for cancelling and closing.
//
// The music's start on Home takes a use of the collection through the manager, given back
// when a track preview or a race HUD stops the music, so that the menu's banks are counted
// with every other holder's.
class MenuAudioPlayer final : public AudioPlayer<MenuAudioCollection>, public views::IMenuAudioPlayer {
public:
    // The navigator's state ids that move the music.
    static constexpr int kHome = 0;
    static constexpr int kHud = 5;
    static constexpr int kTrackPreview = 9;

    void StartMenuMusic() { PostEvent(audioCollection->PlayMenuMusic); }
    void StopMenuMusic() { PostEvent(audioCollection->StopMenuMusic); }
    void ButtonClick() override { PostEvent(audioCollection->ButtonClick); }
    void ButtonBack() override { PostEvent(audioCollection->ButtonBack); }
    void NotImplementedSound(const std::string&) {}

    void OnStateChanged(int state);
    bool IsMenuMusicPlaying() const { return _isMenuMusicPlaying; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void ReleaseMusicUse();

    bool _isMenuMusicPlaying = false;
    bool _holdsMusicUse = false;
};

}  // namespace torvane
