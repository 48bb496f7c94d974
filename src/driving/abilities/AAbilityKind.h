#pragma once

#include <memory>
#include <string>

#include "driving/abilities/ACarVisual.h"
#include "driving/abilities/IAbility.h"
#include "driving/abilities/IAbilityCamera.h"
#include "driving/abilities/IAbilityHud.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Ref.h"
#include "simulation/EngineTypes.h"

namespace torvane {

// The behaviour and the effects of one ability kind, chosen by an ability record's Kind():
// the live behaviour of each use, the hit and preparation effects on car visuals, the HUD and
// the camera, and the effect object of a use.
class AAbilityKind {
public:
    explicit AAbilityKind(std::string kindName) : _kindName(std::move(kindName)) {}
    virtual ~AAbilityKind() = default;

    const std::string& KindName() const { return _kindName; }

    virtual std::unique_ptr<IAbility> Create() const = 0;

    // The HUD may be none; it is shown only for the local player's car.
    virtual void StartAffectingVisual(ACarVisual& visual, IAbilityCamera& camera, bool isLocalPlayer, IAbilityHud* hud,
                                      const AbilityData& ability) const = 0;
    virtual void StopAffectingVisual(ACarVisual& visual, IAbilityCamera& camera, bool isLocalPlayer, IAbilityHud* hud,
                                     const AbilityData& ability) const = 0;

    // Switches the preparation effect on and starts, on the visual, a timeout that switches it
    // off after maxTime seconds of frames if the server's announcement has not done so.
    void StartPrepare(ACarVisual& visual, float maxTime) const;
    void StopPrepare(ACarVisual& visual) const { SetPrepare(visual, false); }

    // The effect object of one use, or none (no template, or a kind without an object).
    virtual platform::engine::Ref<platform::engine::Entity> Spawn(ACarVisual& visual, Vector3 position, Quaternion rotation) const = 0;

    // The authored effect object copied for each use; none on the server.
    platform::engine::Ref<platform::engine::Entity> EffectTemplate;

protected:
    virtual void SetPrepare(ACarVisual& visual, bool on) const = 0;

private:
    std::string _kindName;
};

}  // namespace torvane
