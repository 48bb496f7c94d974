/*
 * Checks the remote controls override and applies the usable members to the bound controls tuning.
 * Init binds the tuning, subscribes to remote changes and runs Update once; each later change runs
 * Update again. The helpers return an empty optional for a member that is absent or refused, and
 * Update leaves the matching setting alone in that case.
 */
#include "driving/input/InputConfigOverride.h"

#include <cmath>

#include "foundation/core/Logger.h"

namespace torvane {

namespace {

// Passes a range on only when Min <= Default <= Max, all three are finite and Max is above 0. So
// (0, 0.5, 1) is accepted, while (0, 0, 0) and (1, 0.5, 2) are refused.
std::optional<InputSensitivity> ValidRange(const std::optional<InputSensitivity>& range, const char* member) {
    if (!range) return std::nullopt;
    const bool finite = std::isfinite(range->Min()) && std::isfinite(range->Default()) && std::isfinite(range->Max());
    if (!finite || range->Min() > range->Default() || range->Default() > range->Max() || !(range->Max() > 0.0f)) {
        Logger::LogWarning("[Input] Remote {0} sensitivity ({1}, {2}, {3}) is not a usable range; kept the configured one", member,
                           range->Min(), range->Default(), range->Max());
        return std::nullopt;
    }
    return range;
}

// An absent or empty name is skipped silently; only a name that does not parse as a control scheme
// is logged. The accepted text is returned as it was written.
std::optional<std::string> ValidControl(const std::optional<std::string>& name, const char* member) {
    if (!name || name->empty()) return std::nullopt;
    if (!TryParseEnum<ControlType>(*name, true)) {
        Logger::LogWarning("[Input] Remote {0} '{1}' is no control scheme; kept the configured one", member, *name);
        return std::nullopt;
    }
    return name;
}

// Filters name by name, keeping the order and any duplicates, so one unknown entry does not
// discard the others.
std::optional<std::vector<std::string>> ValidControls(const std::optional<std::vector<std::string>>& names) {
    if (!names) return std::nullopt;
    std::vector<std::string> valid;
    for (const auto& name : *names) {
        if (TryParseEnum<ControlType>(name, true)) {
            valid.push_back(name);
        } else {
            Logger::LogWarning("[Input] Remote active control '{0}' is no control scheme; skipped", name);
        }
    }
    // Replacing the list with nothing because every name was unknown would leave no control to
    // choose, so the whole member is refused. A list that arrived empty does not count as this
    // case.
    if (valid.empty() && !names->empty()) {
        Logger::LogWarning("[Input] Remote active controls name no control scheme; kept the configured ones");
        return std::nullopt;
    }
    return valid;
}

}  // namespace

void InputConfigOverride::Init(const std::shared_ptr<IRemoteConfig>& remoteConfig, std::shared_ptr<InputConfig> inputConfig) {
    // Set before subscribing, because Update returns early without a tuning to write to.
    _inputConfig = std::move(inputConfig);
    // The callback holds a strong reference, keeping this object alive as long as the
    // subscription; the object must already be owned by a shared_ptr.
    remoteConfig->AddChanged([self = shared_from_this()] { self->Update(); });
    Update();
}

void InputConfigOverride::Update() const {
    if (!_inputConfig) return;

    // Every member is read before any is applied, so a bad one never leaves the tuning half
    // changed: it is skipped with a warning and the rest applies.

    const auto accelerometer = ValidRange(Accelerometer, "Accelerometer");
    const auto leftRight = ValidRange(LeftRight, "LeftRight");
    auto activeControls = ValidControls(ActiveControls);
    auto defaultControl = ValidControl(DefaultControl, "DefaultControl");
    auto alternativeTutorialControl = ValidControl(AlternativeTutorialControl, "AlternativeTutorialControl");

    if (accelerometer) _inputConfig->OverrideAccelerometer(*accelerometer);
    if (leftRight) _inputConfig->OverrideLeftRight(*leftRight);
    if (activeControls) _inputConfig->OverrideActiveControls(std::move(*activeControls));
    if (defaultControl) _inputConfig->OverrideDefaultControl(std::move(*defaultControl));
    if (alternativeTutorialControl) _inputConfig->OverrideAlternativeTutorialControl(std::move(*alternativeTutorialControl));
}

}  // namespace torvane
