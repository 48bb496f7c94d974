/*
 * Reads the saved level from the device store and checks it against the current level list, which
 * may be shorter than when it was saved.
 */
#include "driving/assists/AssistPreferences.h"

#include "platform/engine/services/PreferenceStore.h"

namespace torvane {

int AssistPreferences::CachedAssistLevel(const AssistEntryConfigData& entry) {
    const int levels = static_cast<int>(entry.Levels().size());
    if (levels == 0) return 0;
    const int level = platform::engine::PreferenceStore::GetInt(entry.AssistId(), entry.DefaultLevel());
    // Not limited to the nearest level: with three levels, a saved 3 gives 0, not 2.
    return level < 0 || level > levels - 1 ? 0 : level;
}

int AssistPreferences::GetCachedAssistLevel(const AssistEntryConfigData& entry) const { return CachedAssistLevel(entry); }

}  // namespace torvane
