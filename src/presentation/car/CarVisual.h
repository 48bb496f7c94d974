#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/engine/core/Ref.h"
#include "race/ICarVisual.h"

namespace torvane {

// Shows one race car each frame from its simulation: the pose between two physics steps, and
// the drift, landing and surface it reports to whoever listens (the race analytics). The
// ability effects are kept as switches until the car has effects to play.
class CarVisual final : public ICarVisual {
public:
    // A drift shows only above this sideways speed, m/s.
    static constexpr float DriftLateralSpeed = 4.0f;

    static void Register();

    void Init(ICar& car, std::span<const std::shared_ptr<const PhysicsModifierData>> surfaces, bool localPlayer,
              IGameCameraController* cameraController) override;
    void TurnOffSpeedlines() override { _speedLinesShown = false; }

    void AffectedByEMP(bool on) override { _affectedByEmp = on; }
    void AffectedBySpikes(bool on) override { _affectedBySpikes = on; }
    void AffectedByNitro(bool on) override { _isUsingNitro = on; }
    void PrepareEmp(bool on) override { _preparingEmp = on; }
    void PrepareSpikes(bool on) override { _preparingSpikes = on; }
    void PrepareNitro(bool on) override { _preparingNitro = on; }

    bool IsInitialized() const { return _initialized; }
    bool IsDriftPlaying() const { return _isDriftPlaying; }
    bool IsUsingNitro() const { return _isUsingNitro; }
    bool IsAffectedByEmp() const { return _affectedByEmp; }
    bool IsAffectedBySpikes() const { return _affectedBySpikes; }
    bool SpeedLinesShown() const { return _speedLinesShown; }

protected:
    void Update() override;

private:
    void FollowPose();
    void UpdateGroundAndSurface();

    platform::engine::Ref<ICar> _car;
    std::vector<std::shared_ptr<const PhysicsModifierData>> _surfaces;
    IGameCameraController* _cameraController = nullptr;
    bool _localPlayer = false;
    bool _initialized = false;
    bool _isGrounded = false;
    bool _isDriftPlaying = false;
    bool _isUsingNitro = false;
    bool _affectedByEmp = false;
    bool _affectedBySpikes = false;
    bool _preparingEmp = false;
    bool _preparingSpikes = false;
    bool _preparingNitro = false;
    bool _speedLinesShown = false;
    float _notGroundedTimer = 0.0f;
};

}  // namespace torvane
