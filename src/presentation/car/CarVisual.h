#pragma once

#include <memory>
#include <span>
#include <vector>

#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector3.h"
#include "presentation/car/CarModel.h"
#include "race/ICarVisual.h"
#include "simulation/physics/CollisionInfo.h"

namespace torvane {

namespace platform::engine {
class Entity;
class Transform;
}  // namespace platform::engine
namespace platform::render {
class MeshRenderer;
class ParticleSystem;
}  // namespace platform::render
class CarGhostVisual;
class CarVFXInfo;
class CarVisualSound;
class GameCameraController;
class VisualSuspension;

// Shows one race car each frame from its simulation: the pose between two physics steps, the
// wheels on their visual springs, the body tilting under acceleration, skid marks and smoke
// while drifting, brake lights, the standing-start smoke, the speed band's effects (one band
// up and recoloured on nitro), the slipstream, sparks at each contact, the blinking ghost look
// and the ability effects; it owns the car's sound. A template without a model of its own gets
// one made by code when bound. The drift, landing and surface reports go to whoever listens.
class CarVisual final : public ICarVisual {
public:
    // A drift shows only above this sideways speed, m/s.
    static constexpr float DriftLateralSpeed = 4.0f;
    // The wheels are updated only this near the camera (squared metres).
    static constexpr float WheelUpdateSqrDistance = 200.0f;
    // The standing start's smoke ends for good at this speed, m/s, and plays above this
    // forward acceleration, m/s².
    static constexpr float StartEffectEndSpeed = 5.0f;
    static constexpr float StartEffectAcceleration = 2.0f;
    // A follower's brake lights come on below this forward acceleration, m/s².
    static constexpr float FollowerBrakeAcceleration = -8.0f;

    float _maxWeightTransferX = 5.0f;
    float _maxWeightTransferZ = 10.0f;
    float _chassisAngleLerpFactor = 5.0f;

    ~CarVisual() override;

    // `withLooks` false: a race nobody watches (headless) keeps the visual's events for its
    // analytics, without the model, effects and sound it would never show.
    static void Register(bool withLooks = true);
    // The visual bound to this car, if any.
    static CarVisual* Showing(const ICar& car);

    void Init(ICar& car, std::span<const std::shared_ptr<const PhysicsModifierData>> surfaces, bool localPlayer,
              IGameCameraController* cameraController) override;
    void TurnOffSpeedlines() override;

    void AffectedByEMP(bool on) override;
    void AffectedBySpikes(bool on) override;
    void AffectedByNitro(bool on) override;
    void PrepareEmp(bool on) override;
    void PrepareSpikes(bool on) override;
    void PrepareNitro(bool on) override;

    // The body's paint and the scene's light, as the race scene draws the car; only a change
    // is written.
    void SetLook(platform::engine::Color paint, const CarModel::SceneLight& light);

    bool IsInitialized() const { return _initialized; }
    bool IsDriftPlaying() const { return _isDriftPlaying; }
    bool IsUsingNitro() const { return _isUsingNitro; }
    bool BrakeLightsOn() const;
    bool SpeedLinesShown() const;
    bool GhostRoutineRunning() const { return _ghostRunning; }
    bool EffectsActive() const;
    // The playing speed band, -1 for none.
    int PlayingSpeedBand() const;
    float BodyAngleX() const { return _lastChassisAngleX; }
    float BodyAngleZ() const { return _lastChassisAngleZ; }
    float SurfacePropertyValue(const std::string& property) const;

    CarVFXInfo* Vfx() const;
    CarGhostVisual* Ghost() const;
    CarVisualSound* Sound() const;
    std::span<const platform::engine::Ref<VisualSuspension>> RearWheelsLogic() const { return _rearWheelsLogic; }
    std::span<const platform::engine::Ref<VisualSuspension>> FrontWheelsLogic() const { return _frontWheelsLogic; }
    std::span<const platform::engine::Ref<platform::engine::Transform>> RearWheelsVisual() const { return _rearWheelsVisual; }
    std::span<const platform::engine::Ref<platform::engine::Transform>> FrontWheelsVisual() const { return _frontWheelsVisual; }
    platform::render::MeshRenderer* BodyRenderer() const;
    platform::render::MeshRenderer* ExhaustRenderer() const;
    platform::render::ParticleSystem* GroundParticles(int surfaceId) const;

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void BuildModel(const ICar& car);
    void BuildEffects(const ICar& car);
    void CreateGroundParticles();
    void UpdateGroundParticles(int surfaceId);
    void AttachSound(ICar& car);
    void CreateShaderValues();
    void FollowPose();
    void UpdateEffects(const ICar& car);
    void UpdateWheels(const ICar& car);
    void UpdateSpeedBands(float speedFraction);
    void UpdateSurfaceProperty(int surfaceId, float speedFraction);
    void WeightTransfer(const ICar& car);
    void UpdateGhost(const ICar& car);
    void OnContact(const CollisionInfo& contact);
    void ActivateVfx();
    void DeactivateVfx();
    void ShowSpeedLines(bool shown);
    float CameraSqrDistance() const;

    platform::engine::Ref<ICar> _car;
    std::vector<std::shared_ptr<const PhysicsModifierData>> _surfaces;
    std::vector<std::pair<std::string, float>> _modifiersProperties;
    IGameCameraController* _cameraController = nullptr;
    platform::engine::Ref<GameCameraController> _cameraRig;
    std::uint64_t _lookBackSubscription = 0;
    CollisionEvent::Subscription _dynamicContact = 0;
    CollisionEvent::Subscription _staticContact = 0;

    platform::engine::Ref<platform::engine::Transform> _body;
    platform::engine::Ref<platform::render::MeshRenderer> _bodyRenderer;
    platform::engine::Ref<platform::render::MeshRenderer> _exhaustRenderer;
    platform::engine::Ref<platform::engine::Entity> _breakIndicator;
    std::vector<platform::engine::Ref<platform::engine::Transform>> _rearWheelsVisual, _frontWheelsVisual;
    std::vector<platform::engine::Ref<VisualSuspension>> _rearWheelsLogic, _frontWheelsLogic;
    platform::engine::Ref<CarVFXInfo> _vfx;
    // One slot per track surface (index = surface id); empty where the surface leaves nothing.
    std::vector<platform::engine::Ref<platform::render::ParticleSystem>> _particle;
    platform::engine::Ref<CarGhostVisual> _ghost;
    platform::engine::Ref<CarVisualSound> _sound;

    bool _localPlayer = false;
    bool _initialized = false;
    bool _isGrounded = false;
    bool _initialAccelerationEffectPlayed = false;
    bool _isDriftPlaying = false;
    bool _isUsingNitro = false;
    bool _speedLinesOn = false;
    bool _ghostRunning = false;
    bool _ghostSeen = false;
    bool _registered = false;
    bool _lookSet = false;
    platform::engine::Color _paint;
    CarModel::SceneLight _light;
    float _notGroundedTimer = 0.0f;
    float _lastChassisAngleX = 0.0f;
    float _lastChassisAngleZ = 0.0f;
};

}  // namespace torvane
