#pragma once

#include <memory>

#include "foundation/tasks/TaskCompletionSource.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/core/ScriptBehaviour.h"
#include "platform/ui/CanvasGroup.h"
#include "views/IStateTransition.h"

namespace torvane::views {

// The client's transition: a full-screen overlay above every view whose group opacity runs
// from 0 to 1 (fade out) and back (fade in) on the engine's scaled frame time. Each fade
// starts from its own starting opacity, whatever the overlay showed before.
class FadeTransition final : public platform::engine::ScriptBehaviour, public IStateTransition {
public:
    // The overlay's object is made inactive until a fade shows it.
    void SetOverlay(platform::ui::CanvasGroup& overlay);

    Task<void> StartTransition(float duration) override;
    Task<void> EndTransition(float duration) override;

    platform::engine::Routine FadeOut(float duration, std::shared_ptr<TaskCompletionSource<void>> done);
    platform::engine::Routine FadeIn(float duration, std::shared_ptr<TaskCompletionSource<void>> done);

private:
    Task<void> Run(platform::engine::Routine (FadeTransition::*fade)(float, std::shared_ptr<TaskCompletionSource<void>>), float duration);

    platform::engine::Ref<platform::ui::CanvasGroup> _overlay;
};

}  // namespace torvane::views
