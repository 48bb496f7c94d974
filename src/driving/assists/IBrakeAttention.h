#pragma once

namespace torvane {

// Where the HUD brake warning goes: the HUD input controller's brake buttons.
class IBrakeAttention {
public:
    virtual ~IBrakeAttention() = default;
    // intensity 0..1 raises a warning of that strength; -1 clears it.
    virtual void CallBrakeAttention(float intensity) = 0;
};

}  // namespace torvane
