#include "simulation/car/SurfaceModifiers.h"

namespace torvane {

void SurfaceModifiers::SetCarMultipliers(const std::vector<CarData::SurfaceMultiplier>& multipliers) {
    _surfaceMultipliers.clear();
    // The content load reports a repeated surface and drops it; the first entry wins here too.
    for (const CarData::SurfaceMultiplier& multiplier : multipliers) _surfaceMultipliers.emplace(multiplier.SurfaceId(), multiplier);
}

SurfaceModifiers::Pair SurfaceModifiers::Get(int index, float forwardSpeed, float topSpeed) {
    const PhysicsStatsFactor* slowdown = &_emptyStatsFactor;
    const PhysicsStatsFactor* grip = &_emptyStatsFactor;
    if (index < 0 || static_cast<std::size_t>(index) >= _surfaceData.size() || !_surfaceData[static_cast<std::size_t>(index)]) {
        return {slowdown, grip};
    }
    const PhysicsModifierData& surface = *_surfaceData[static_cast<std::size_t>(index)];
    slowdown = &surface.SlowdownStatsFactor();
    grip = &surface.GripStatsFactor();
    if (const CarData::SurfaceMultiplier* multiplier = GetSurfaceMultiplier(surface)) {
        slowdown = &multiplier->SlowdownStatsFactor();
        grip = &multiplier->GripStatsFactor();
    }
    // Faster than the surface allows: thirty times the air drag until back under the limit.
    if (slowdown->UTopSpeed() * grip->UTopSpeed() < forwardSpeed / topSpeed) {
        _uSlowdownStatsFactor.Set(*slowdown);
        _uSlowdownStatsFactor.SetUAirDragCoeff(30.0f);
        slowdown = &_uSlowdownStatsFactor;
    }
    return {slowdown, grip};
}

const CarData::SurfaceMultiplier* SurfaceModifiers::GetSurfaceMultiplier(const PhysicsModifierData& surface) const {
    const auto found = _surfaceMultipliers.find(surface.Id());
    return found == _surfaceMultipliers.end() ? nullptr : &found->second;
}

}  // namespace torvane
