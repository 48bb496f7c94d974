#include "screens/race/RaceFinishedView.h"

#include "foundation/core/CompositeFormat.h"
#include "foundation/text/CultureInfo.h"
#include "foundation/text/Utils.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "views/ViewBinder.h"

namespace torvane::screens {

void RaceFinishedView::OnAttached() {
    views::ViewBinder(instance())
        .Bind("raceFinishedLabel", _raceFinishedLabel)
        .Bind("PositionLabel", _positionLabel)
        .Bind("PositionLabel", _positionGroup)
        .Check();
}

void RaceFinishedView::Setup(const RaceFinishedViewModel&) {
    _fading = false;
    _positionGroup->SetAlpha(0.0f);
}

void RaceFinishedView::Present(bool) {
    Show();
    _raceFinishedLabel->SetActive(true);
}

void RaceFinishedView::ShowRaceFinished(int position) {
    const std::string suffix = CultureInfo::Invariant().ToUpper(Utils::GetLocalizedOrdinalSuffix(position));
    _positionLabel->SetText(Format(positionLabelFormat, position, suffix));
    _fading = true;
}

void RaceFinishedView::Update() {
    if (!_fading) return;
    const float alpha = _positionGroup->alpha() + platform::engine::Time::deltaTime() / kFadeTime;
    _positionGroup->SetAlpha(alpha);
    if (alpha >= 1.0f) _fading = false;
}

float RaceFinishedView::PositionAlpha() const { return _positionGroup->alpha(); }

}  // namespace torvane::screens
