#include "config/cars/CarData.h"

#include "config/Localization.h"

namespace torvane {

std::string CarData::CarUnlockDescription() const { return LocalizedText(_carUnlockDescription); }

void CarData::ApplyAuthoredDefaults() {
    for (auto& multiplier : _surfaceMultipliers) {
        multiplier._slowdownStatsFactor.ApplyAuthoredZeroRule();
        multiplier._gripStatsFactor.ApplyAuthoredZeroRule();
    }
}

}  // namespace torvane
