/*
 * Sets the stricter checks of a car config and tidies the surface factors of an authored car.
 * CarConfig reuses the base class's walk over the levels and changes only its bounds and the need
 * for a base vector.
 */
#include "config/cars/CarData.h"

#include <algorithm>

#include "config/Localization.h"
#include "config/loading/ConfigCheck.h"
#include "foundation/core/Logger.h"

namespace torvane {

void CarConfig::Validate() const {
    // Comes before the walk, which would otherwise start from a default vector and blame a single
    // stat instead of the missing object.
    if (!BaseParams()) ConfigCheck::Fail("baseParams", "a car needs its base parameters");
    ACarPartConfig::Validate();
}

void CarConfig::CheckReached(const CarParams& reached, const std::string& field) const {
    // Zero is refused here, unlike in the base class: an upgrade that brings the mass to exactly 0
    // fails for a car.
    ConfigCheck::Positive(reached.Mass, field + ".mass");
    ConfigCheck::Positive(reached.TopSpeed, field + ".topSpeed");
    ConfigCheck::Positive(reached.AirDragCoeff, field + ".airDragCoeff");
    ConfigCheck::Positive(reached.AxelDistance, field + ".axelDistance");
}

std::string CarData::CarUnlockDescription() const { return LocalizedText(_carUnlockDescription); }

void CarData::ApplyAuthoredDefaults() {
    for (auto& multiplier : _surfaceMultipliers) {
        multiplier._slowdownStatsFactor.ApplyAuthoredZeroRule();
        multiplier._gripStatsFactor.ApplyAuthoredZeroRule();
    }
}

void CarData::DropRepeatedSurfaces() {
    std::vector<SurfaceMultiplier> kept;
    kept.reserve(_surfaceMultipliers.size());
    for (auto& multiplier : _surfaceMultipliers) {
        // Compares with the entries already kept, so surfaces A, B, A leave A, B with the first
        // A's factors.
        const bool repeated = std::any_of(kept.begin(), kept.end(),
                                          [&](const SurfaceMultiplier& earlier) { return earlier.SurfaceId() == multiplier.SurfaceId(); });
        if (repeated) {
            Logger::LogError("[Car] The car {0} ({1}) lists the surface {2} twice; its first surface multiplier is used.", _titleKey,
                             GetUniqueId().ToString(), multiplier.SurfaceId().ToString());
            continue;
        }
        kept.push_back(std::move(multiplier));
    }
    // Replaces the contents, so references into the list taken earlier through
    // SurfaceMultipliers() no longer hold.
    _surfaceMultipliers = std::move(kept);
}

}  // namespace torvane
