/*
 * Takes in the assists' tuning and serves it by assist and level. ReceiveData derives the look-up
 * and the list of switchable assists from the record, and every later query goes through Entry,
 * which throws while the look-up is empty.
 */
#include "config/driving/AssistConfig.h"
#include "config/driving/AssistConfigJson.h"

#include <stdexcept>

namespace torvane {

void AssistConfig::ReceiveData(std::shared_ptr<const AssistConfigData> data) {
    // Null data becomes an empty record, so Data() is not null afterwards, but each assist is then
    // missing from the look-up.
    _data = data ? std::move(data) : std::make_shared<AssistConfigData>();
    // This order, not the enum's values, is the order of FeatureToggledAssists: Steering (3) comes
    // before Brake (1).
    const std::pair<Assist, std::shared_ptr<AssistEntryConfigData>> entries[] = {
        {Assist::Track, _data->_track},       {Assist::Steering, _data->_steering},     {Assist::Brake, _data->_brake},
        {Assist::HudBrake, _data->_hudBrake}, {Assist::GuideArrow, _data->_guideArrow},
    };
    _cacheFeatureToggled.clear();
    for (const auto& [assist, entry] : entries) {
        if (entry && entry->FeatureToggle()) _cacheFeatureToggled.push_back(assist);
    }
    // Cleared first so that an assist absent from the new data does not keep its old entry. The
    // map shares the entries with _data, so an overridden default level also shows through Data().
    _cachedAssistLookup.clear();
    for (const auto& [assist, entry] : entries) {
        if (entry) _cachedAssistLookup[assist] = entry;
    }
}

// Const, yet it hands out a mutable entry, which the Override methods rely on.
AssistEntryConfigData& AssistConfig::Entry(Assist assist) const {
    const auto found = _cachedAssistLookup.find(assist);
    if (found == _cachedAssistLookup.end())
        throw std::out_of_range("The given key '" + EnumName(assist) + "' was not present in the dictionary.");
    return *found->second;
}

const AssistEntryConfigData& AssistConfig::operator[](Assist assist) const { return Entry(assist); }

template <typename T>
T AssistConfig::Calibration(Assist assist, int level) const {
    const auto& levels = Entry(assist).Levels();
    // With three levels, 0 to 2 pass, while -1 and 3 throw.
    if (level < 0 || static_cast<std::size_t>(level) >= levels.size()) {
        throw std::out_of_range("Assist level " + std::to_string(level) + " of " + EnumName(assist) + " is not configured.");
    }
    const auto& calibration = levels[static_cast<std::size_t>(level)]._calibration;
    // A level without a calibration is read as an empty object.
    const std::string text = calibration ? calibration->dump() : std::string("{}");
    return ReadJsonText<T>(text);
}

TrackAssistCalibration AssistConfig::GetTrackAssistCalibration(int level) const {
    return Calibration<TrackAssistCalibration>(Assist::Track, level);
}

SteeringAssistCalibration AssistConfig::GetSteeringAssistCalibration(int level) const {
    return Calibration<SteeringAssistCalibration>(Assist::Steering, level);
}

BrakeAssistCalibration AssistConfig::GetBrakeAssistCalibration(int level) const {
    return Calibration<BrakeAssistCalibration>(Assist::Brake, level);
}

}  // namespace torvane
