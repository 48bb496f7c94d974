#pragma once

namespace torvane {

class AbilityData;

// What the abilities show on the versus HUD of the local player. The versus HUD controller
// implements it; NullAbilityHud does nothing.
class IAbilityHud {
public:
    virtual ~IAbilityHud() = default;
    virtual void AffectedByEMP(bool on, const AbilityData& ability) = 0;
    virtual void SetDisableAbilities(bool disabled) = 0;
    virtual void AffectedBySpikes(bool on, const AbilityData& ability) = 0;
    virtual void AffectedByNitro(bool on, const AbilityData& ability) = 0;
};

class NullAbilityHud final : public IAbilityHud {
public:
    void AffectedByEMP(bool, const AbilityData&) override {}
    void SetDisableAbilities(bool) override {}
    void AffectedBySpikes(bool, const AbilityData&) override {}
    void AffectedByNitro(bool, const AbilityData&) override {}
};

}  // namespace torvane
