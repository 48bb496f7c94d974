/*
 * Switches a car visual's preparation effect on and starts a frame-counting routine that switches
 * it off after a time limit.
 */
#include "driving/abilities/AAbilityKind.h"

#include "platform/engine/core/Time.h"

namespace torvane {

using platform::engine::Ref;
using platform::engine::Routine;

namespace {

Routine PrepareTimeout(const AAbilityKind* kind, Ref<ACarVisual> visual, float maxTime) {
    float timer = 0.0f;
    while (timer < maxTime) {
        timer += platform::engine::Time::deltaTime();
        co_await platform::engine::WaitForEndOfFrame();
    }
    // The visual may be gone after the wait, so the Ref is tested first.
    if (visual) kind->StopPrepare(*visual);
}

}  // namespace

void AAbilityKind::StartPrepare(ACarVisual& visual, float maxTime) const {
    visual.StartRoutine(PrepareTimeout(this, Ref<ACarVisual>(&visual), maxTime));
    SetPrepare(visual, true);
}

}  // namespace torvane
