#include "config/tours/TourData.h"

#include "config/Localization.h"

namespace torvane {

std::string TourData::Title() const { return LocalizedText(_titleKey); }

}  // namespace torvane
