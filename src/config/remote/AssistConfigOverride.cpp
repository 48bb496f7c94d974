/*
 * Copies the default levels of whichever entries are present into the bound assist tuning, once at
 * Init and again on each change notice.
 */
#include "config/remote/AssistConfigOverride.h"

namespace torvane {

void AssistConfigOverride::Init(const std::shared_ptr<IRemoteConfig>& remoteConfig, std::shared_ptr<AssistConfig> assistConfig) {
    _assistConfig = std::move(assistConfig);
    // The object must already be owned by a shared_ptr; the captured self keeps it alive inside
    // the handler.
    remoteConfig->AddChanged([self = shared_from_this()] { self->Update(); });
    Update();
}

void AssistConfigOverride::Update() const {
    if (!_assistConfig) return;
    if (Track) _assistConfig->OverrideTrack(Track->DefaultLevel());
    if (Steering) _assistConfig->OverrideSteering(Steering->DefaultLevel());
    if (Brake) _assistConfig->OverrideBrake(Brake->DefaultLevel());
    if (HudBrake) _assistConfig->OverrideHudBrake(HudBrake->DefaultLevel());
}

}  // namespace torvane
