/*
 * Keeps the device settings in the process-wide preference store, so separate objects read the
 * same saved values; only the selected control is also held in the object, and it changes just
 * when it is set up or cached. Reads fall back to a default when nothing usable is saved. Making
 * an object is not passive: it sets the frame rate and writes the quality.
 */
#include "app/TorvaneAppPreferences.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <string>

#include "config/driving/AssistConfig.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/services/PreferenceStore.h"

namespace torvane::app {

namespace {

using platform::engine::PreferenceStore;

// Sizes are compared first because std::equal reads as many characters of b as a has. The casts
// matter too: std::tolower is undefined for a negative char.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Names are tried before numbers. The number must fill the whole text and belong to a defined
// member: "1x" fails because parsing stops before the x, and empty text fails with an error.
std::optional<ControlType> ParseControl(std::string_view text) {
    for (const auto& [value, name] : EnumNames<ControlType>::Members) {
        if (SameIgnoringCase(text, name)) return value;
    }
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    for (const auto& [value, name] : EnumNames<ControlType>::Members) {
        if (static_cast<int>(value) == number) return value;
    }
    return std::nullopt;
}

// A value outside the member table is written as "None".
std::string_view NameOf(ControlType type) {
    for (const auto& [value, name] : EnumNames<ControlType>::Members) {
        if (value == type) return name;
    }
    return "None";
}

}  // namespace

TorvaneAppPreferences::TorvaneAppPreferences() { SetQuality(GetQuality()); }

TorvaneAppPreferences::Quality TorvaneAppPreferences::GetQuality() const {
    const int saved = PreferenceStore::GetInt(QualityKey, static_cast<int>(Quality::High));
    // The range is checked before the cast, so a saved 7 reads as High and the constructor then
    // stores 2 in its place.
    return saved >= 0 && saved <= 2 ? static_cast<Quality>(saved) : Quality::High;
}

void TorvaneAppPreferences::SetQuality(Quality quality) {
    if (quality == Quality::High) platform::engine::Application::SetTargetFrameRate(HighFrameRate);
    if (quality == Quality::Low) platform::engine::Application::SetTargetFrameRate(LowFrameRate);
    PreferenceStore::SetInt(QualityKey, static_cast<int>(quality));
    PreferenceStore::Save();
}

int TorvaneAppPreferences::SavedMusicVolume() { return PreferenceStore::GetInt(MusicVolumeKey, 100); }

int TorvaneAppPreferences::SavedSfxVolume() { return PreferenceStore::GetInt(SfxVolumeKey, 100); }

int TorvaneAppPreferences::GetMusicVolume() const { return SavedMusicVolume(); }

void TorvaneAppPreferences::SetMusicVolume(int volume) {
    PreferenceStore::SetInt(MusicVolumeKey, volume);
    PreferenceStore::Save();
}

int TorvaneAppPreferences::GetSfxVolume() const { return SavedSfxVolume(); }

void TorvaneAppPreferences::SetSfxVolume(int volume) {
    PreferenceStore::SetInt(SfxVolumeKey, volume);
    PreferenceStore::Save();
}

void TorvaneAppPreferences::SetupSelectedControl(ControlType defaultControl) { _selectedControl = SavedControl(defaultControl); }

ControlType TorvaneAppPreferences::SavedControl(ControlType defaultControl) {
    const std::string saved = PreferenceStore::GetString(SelectedControlKey, NameOf(defaultControl));
    // With nothing saved, the text parsed is the default's own name; unreadable text ends at the
    // same default through value_or.
    return ParseControl(saved).value_or(defaultControl);
}

void TorvaneAppPreferences::CacheSelectedControl(ControlType type) {
    _selectedControl = type;
    PreferenceStore::SetString(SelectedControlKey, NameOf(type));
    PreferenceStore::Save();
}

int TorvaneAppPreferences::GetCachedAssistLevel(const AssistEntryConfigData& data) const {
    return AssistPreferences::CachedAssistLevel(data);
}

void TorvaneAppPreferences::SetAssistLevelNoSave(std::string_view assistId, int level) { PreferenceStore::SetInt(assistId, level); }

}  // namespace torvane::app
