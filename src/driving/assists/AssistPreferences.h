#pragma once

#include "config/driving/AssistConfig.h"

namespace torvane {

// Where the player's chosen assist levels are kept. The device settings of the application
// implement it; AssistPreferences reads the device preference store directly.
class IAssistPreferences {
public:
    virtual ~IAssistPreferences() = default;
    // 0 for an entry without levels; else the saved level, the entry's default level when
    // none is saved, and 0 when that lies outside the level list.
    virtual int GetCachedAssistLevel(const AssistEntryConfigData& entry) const = 0;
};

class AssistPreferences : public IAssistPreferences {
public:
    int GetCachedAssistLevel(const AssistEntryConfigData& entry) const override;
    // The same rule over the int preference "assist_" + name.
    static int CachedAssistLevel(const AssistEntryConfigData& entry);
};

}  // namespace torvane
