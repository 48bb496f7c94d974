#pragma once

#include <string_view>

#include "config/driving/ControlType.h"
#include "driving/assists/AssistPreferences.h"

namespace torvane::screens {

// The settings kept on the device that the settings pop-up reads and changes; the client shell
// keeps them. Every setter but SetAssistLevelNoSave writes the store to disk at once.
class IDeviceSettings : public IAssistPreferences {
public:
    enum class Quality { Low = 0, Mid = 1, High = 2 };

    virtual ControlType SelectedControl() const = 0;
    virtual void CacheSelectedControl(ControlType type) = 0;
    virtual Quality GetQuality() const = 0;
    virtual void SetQuality(Quality quality) = 0;
    // 0..100.
    virtual int GetMusicVolume() const = 0;
    virtual void SetMusicVolume(int volume) = 0;
    virtual int GetSfxVolume() const = 0;
    virtual void SetSfxVolume(int volume) = 0;
    virtual void SetAssistLevelNoSave(std::string_view assistId, int level) = 0;
    // Forgets the scheme, the quality and the volumes kept on the device, and writes the store.
    virtual void ResetDeviceSettings() = 0;
};

// The sound the settings pop-up drives while it is open.
class ISettingsAudio {
public:
    virtual ~ISettingsAudio() = default;
    virtual void SetMusicVolume(int volume, bool muted) = 0;
    virtual void SetSfxVolume(int volume, bool muted) = 0;
    virtual void PlaySfxTest() = 0;
};

}  // namespace torvane::screens
