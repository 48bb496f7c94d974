#pragma once

#include <string_view>

#include "config/driving/ControlType.h"
#include "driving/assists/AssistPreferences.h"

namespace torvane::app {

// The device settings behind one object: control scheme, graphics quality, volumes and assist
// levels, kept in the preference store. Every setter but SetAssistLevelNoSave writes the store
// to disk at once.
class TorvaneAppPreferences final : public IAssistPreferences {
public:
    enum class Quality { Low = 0, Mid = 1, High = 2 };

    static constexpr std::string_view SelectedControlKey = "torvane.settings_selected_control";
    static constexpr std::string_view QualityKey = "torvane.settings_quality";
    static constexpr std::string_view MusicVolumeKey = "torvane.settings_music_volume";
    static constexpr std::string_view SfxVolumeKey = "torvane.settings_sfx_volume";
    static constexpr int LowFrameRate = 30;
    static constexpr int HighFrameRate = 60;

    // Applies the saved quality and writes it back.
    TorvaneAppPreferences();

    Quality GetQuality() const;
    // High runs at 60 frames per second, Low at 30; Mid leaves the rate as it is.
    void SetQuality(Quality quality);

    // The saved volumes, read without an instance (whose making applies the quality).
    static int SavedMusicVolume();
    static int SavedSfxVolume();
    int GetMusicVolume() const;
    void SetMusicVolume(int volume);
    int GetSfxVolume() const;
    void SetSfxVolume(int volume);

    // None until SetupSelectedControl or CacheSelectedControl has run.
    ControlType SelectedControl() const { return _selectedControl; }
    // Loads the saved scheme: its name in any letter case, or its number. A saved text that
    // names no defined scheme gives `defaultControl`, never an undefined value.
    void SetupSelectedControl(ControlType defaultControl);
    // The saved scheme read the same way, without loading it.
    static ControlType SavedControl(ControlType defaultControl);
    void CacheSelectedControl(ControlType type);

    int GetCachedAssistLevel(const AssistEntryConfigData& data) const override;
    // Not flushed: the caller saves later, or the store writes at its own time.
    void SetAssistLevelNoSave(std::string_view assistId, int level);

private:
    ControlType _selectedControl = ControlType::None;
};

}  // namespace torvane::app
