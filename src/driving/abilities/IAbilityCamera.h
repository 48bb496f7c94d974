#pragma once

namespace torvane {

// The race camera's part in the abilities: the nitro field-of-view boost. The game camera
// controller implements it; NullAbilityCamera does nothing.
class IAbilityCamera {
public:
    virtual ~IAbilityCamera() = default;
    virtual void SetUsingNitro(bool on) = 0;
};

class NullAbilityCamera final : public IAbilityCamera {
public:
    void SetUsingNitro(bool) override {}
};

}  // namespace torvane
