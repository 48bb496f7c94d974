/*
 * Fills the card shown over a track before the race from one model; the laps line and the logo
 * both follow from whether the mode is the tutorial.
 */
#include "screens/training/TrackPreviewController.h"

#include "foundation/text/LocalizationManager.h"
#include "platform/engine/core/Entity.h"
#include "platform/ui/Text.h"
#include "views/ViewBinder.h"

namespace torvane::screens {

void TrackPreviewView::OnAttached() {
    views::ViewBinder(instance()).Bind("_trackName", _trackName).Bind("_laps", _laps).Bind("_gameLogo", _gameLogo).Check();
}

void TrackPreviewView::Setup(const TrackPreviewModel& model) {
    auto* strings = Oxbel::Modules::LocalizationManager::Instance();
    _trackName->SetText(strings ? strings->GetLocalizedString(model.TrackName) : model.TrackName);
    const bool tutorial = model.Mode == GameMode::Tutorial;
    // Three laps in any other mode read "3 LAPS"; unlike the title, neither text goes through
    // localisation.
    _laps->SetText(tutorial ? std::string("TUTORIAL") : std::to_string(model.TotalLaps) + " LAPS");
    _gameLogo->SetActive(tutorial);
}

bool TrackPreviewView::LogoShown() const { return _gameLogo->activeSelf(); }

}  // namespace torvane::screens
