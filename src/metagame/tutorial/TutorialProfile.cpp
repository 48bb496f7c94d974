/*
 * Keeps tutorial progress in a map that holds every step, and converts it to and from the JSON
 * text in the preference store. Load reads that text into saved sub-steps, from which the
 * constructor fills the map. Later changes all go through SetStepTo, which writes the whole
 * profile back. The finished flag is not stored; CheckFinished derives it from the sub-step on
 * loading and on each change.
 */
#include "metagame/tutorial/TutorialProfile.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "foundation/core/Logger.h"
#include "platform/engine/services/PreferenceStore.h"

namespace torvane {

namespace {

using platform::engine::PreferenceStore;

std::optional<TutorialProfile::TutorialStep> StepNamed(std::string_view name) {
    for (const auto& [step, stepName] : EnumNames<TutorialProfile::TutorialStep>::Members) {
        if (stepName == name) return step;
    }
    return std::nullopt;
}

}  // namespace

TutorialProfile::TutorialProfile(const std::map<TutorialStep, std::int32_t>& saved) {
    for (int value = 0; value < StepCount; ++value) {
        const auto step = static_cast<TutorialStep>(value);
        const auto found = saved.find(step);
        const std::int32_t subStep = found == saved.end() ? 0 : found->second;
        _steps[step] = {subStep, CheckFinished(step, subStep)};
    }
}

std::map<TutorialProfile::TutorialStep, std::int32_t> TutorialProfile::ReadSaved(std::string_view text) {
    std::map<TutorialStep, std::int32_t> saved;
    // With exceptions switched off, malformed text gives a discarded value, which the next test
    // catches.
    const auto document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        // Only the first 200 characters are logged, so a long damaged text does not fill the log.
        Logger::LogError("TutorialProfile: the stored tutorial progress is damaged and is read as none: {0}",
                         std::string(text.substr(0, 200)));
        return saved;
    }
    for (const auto& [name, value] : document.items()) {
        const auto step = StepNamed(name);
        // The type is tested first, since get would throw on text or an object. A value of 1.0 is
        // a floating-point number and is skipped, as is 3000000000, which does not fit 32 bits.
        const bool whole = value.is_number_integer() && value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                           value.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
        if (!step || !whole) {
            Logger::LogError("TutorialProfile: the stored member \"{0}\" is no tutorial step with a whole number and is skipped", name);
            continue;
        }
        saved[*step] = static_cast<std::int32_t>(value.get<std::int64_t>());
    }
    return saved;
}

std::map<TutorialProfile::TutorialStep, std::int32_t> TutorialProfile::Load() { return ReadSaved(PreferenceStore::GetString(Key, "{}")); }

void TutorialProfile::SetStepTo(TutorialStep step, std::int32_t value) {
    _steps[step] = {value, CheckFinished(step, value)};
    SaveSteps();
}

void TutorialProfile::SkipAll() {
    for (int value = 0; value < StepCount; ++value) {
        const auto step = static_cast<TutorialStep>(value);
        // For steps other than Upgrade, 3 is an unfinished sub-step and the 1 that follows
        // finishes them. The whole call saves 14 times.
        SetStepTo(step, 3);
        SetStepTo(step, step == TutorialStep::Upgrade ? 3 : 1);
    }
}

void TutorialProfile::SkipUpToRace(std::int32_t race) {
    // The tests add up: race 2 sets Intro, FirstRace and SecondRace. A race of 0 or less writes
    // nothing.
    if (race >= 1) {
        SetStepTo(TutorialStep::Intro, 1);
        SetStepTo(TutorialStep::FirstRace, 1);
    }
    if (race >= 2) SetStepTo(TutorialStep::SecondRace, 1);
    if (race >= 3) {
        SetStepTo(TutorialStep::ThirdRace, 1);
        SetStepTo(TutorialStep::SetNameAndFlag, 1);
    }
}

std::int32_t TutorialProfile::GetSubStep(TutorialStep step) const {
    const auto found = _steps.find(step);
    return found == _steps.end() ? 0 : found->second.subStep;
}

bool TutorialProfile::IsStepFinished(TutorialStep step) const {
    const auto found = _steps.find(step);
    return found != _steps.end() && found->second.finished;
}

// Upgrade is finished at any sub-step above 0, the others at exactly 1, so 3 finishes Upgrade but
// not Intro. A value outside the seven steps is never finished.
bool TutorialProfile::CheckFinished(TutorialStep step, std::int32_t subStep) {
    const int value = static_cast<int>(step);
    if (value < 0 || value >= StepCount) return false;
    return step == TutorialStep::Upgrade ? subStep > 0 : subStep == 1;
}

std::string TutorialProfile::ToJson() const {
    // The ordered type keeps insertion order, here the map's step order; plain nlohmann::json
    // would sort the names alphabetically.
    nlohmann::ordered_json document = nlohmann::ordered_json::object();
    for (const auto& [step, state] : _steps) {
        const std::string name = EnumName(step);
        if (!name.empty()) document[name] = state.subStep;
    }
    return document.dump();
}

void TutorialProfile::SaveSteps() const {
    PreferenceStore::SetString(Key, ToJson());
    PreferenceStore::Save();
}

}  // namespace torvane
