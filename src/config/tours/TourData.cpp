/*
 * Looks up a tour's title by its key and checks its tuning: laps first, then the catch-up
 * distances.
 */
#include "config/tours/TourData.h"

#include "config/Localization.h"
#include "config/loading/ConfigCheck.h"

namespace torvane {

std::string TourData::Title() const { return LocalizedText(_titleKey); }

void TourData::TourConfig::Validate() const {
    for (std::size_t i = 0; i < _tracks.size(); ++i) {
        // The index counts from 0, so a second track with 0 laps is reported as tracks[1].laps.
        ConfigCheck::AtLeast(_tracks[i].Laps(), 1, "tracks[" + std::to_string(i) + "].laps");
    }
    // Catch-up settings are optional; null skips both distance checks.
    if (_rubberBand) {
        ConfigCheck::NotNegative(_rubberBand->DistanceThreshold(), "rubberBand.distanceThreshold");
        // The catch-up strength grows over (maxDistance - distanceThreshold).
        if (!(_rubberBand->MaxDistance() > _rubberBand->DistanceThreshold())) {
            // Equal distances fail too: 20 and 20 leave a span of 0.
            ConfigCheck::Fail("rubberBand.maxDistance", "must be above distanceThreshold");
        }
    }
}

}  // namespace torvane
