/*
 * Shows one car on screen and raises events about its landing, drifting and surface. Init ties the
 * visual to an ICar, builds the model, effects and sound when looks are on, and subscribes to
 * contacts and camera changes. From then on Update runs per frame: it places the visual between
 * two physics states, derives effects from the car's state, tilts the body and runs the ghost
 * look. The ability calls set trigger effects and the nitro flag that the speed bands read. The
 * car, rig and built parts are held by Ref; OnDestroy undoes the subscriptions.
 */
#include "presentation/car/CarVisual.h"

#include <algorithm>
#include <cmath>

#include "driving/abilities/FXTrigger.h"
#include "platform/engine/core/ComponentRegistry.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/math/MathHelpers.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/particles/ParticleSystem.h"
#include "platform/render/particles/Trail.h"
#include "presentation/audio/CarAudioPlayer.h"
#include "presentation/audio/CarVisualSound.h"
#include "presentation/cameras/GameCameraController.h"
#include "presentation/cameras/ICamera.h"
#include "presentation/car/CarGhostVisual.h"
#include "presentation/car/CarModel.h"
#include "presentation/car/CarVFXInfo.h"
#include "presentation/car/TimeTrialGhostLook.h"
#include "presentation/car/VisualSuspension.h"
#include "race/TimeTrialGameController.h"
#include "simulation/car/ICar.h"
#include "simulation/car/NetworkClock.h"
#include "simulation/physics/CarInfo.h"
#include "simulation/physics/CarLogicCache.h"
#include "simulation/physics/ICarPhysicalBody.h"
#include "simulation/physics/RigidBody.h"
#include "simulation/physics/Suspension.h"

namespace torvane {

using platform::engine::Color;
using platform::engine::Entity;
using platform::engine::GradientAlphaKey;
using platform::engine::GradientColorKey;
using platform::engine::Time;
using platform::render::MeshRenderer;
using platform::render::ParticleSystem;
using platform::render::Trail;

namespace {

// The initialised visuals that Showing searches. A static inside the function exists from its
// first use on, whatever order other statics start in. The list does not own its entries, so
// OnDestroy and the destructor both take a visual out.
std::vector<CarVisual*>& LiveVisuals() {
    static std::vector<CarVisual*> visuals;
    return visuals;
}

// The visual wheel: its spring's full length is the wheel's diameter, so a wheel on the
// ground stands on its tread.
constexpr float kWheelRadius = 0.34f;
constexpr float kWheelWidth = 0.28f;
constexpr float kVisualSpring = 2.0f * kWheelRadius;

Entity* Child(platform::engine::Transform* parent, const char* name, Vector3 localPosition = Vector3::Zero()) {
    Entity* child = Entity::Create(name);
    child->transform()->SetParent(parent, false);
    child->transform()->SetLocalPosition(localPosition);
    return child;
}

platform::engine::Gradient Fade(Color from, Color to, float startAlpha, float endAlpha) {
    platform::engine::Gradient gradient;
    gradient.SetKeys({GradientColorKey(from, 0.0f), GradientColorKey(to, 1.0f)},
                     {GradientAlphaKey(startAlpha, 0.0f), GradientAlphaKey(endAlpha, 1.0f)});
    return gradient;
}

// Filled by position below, in this order: a new field in the middle would shift the numbers in
// those lists. inherit comes last with a default, so an effect that leaves it out gets an
// inheritVelocity of 0.
struct Look {
    float rate, lifetime, speed, spread, startSize, endSize, stretch;
    Color colour;
    platform::engine::Gradient over;
    Vector3 gravity;
    float inherit = 0.0f;
};

// Makes a child object with a configured system and returns it without calling Play; that is left
// to the code that uses the effect. Callers pass a fresh seed for each system.
ParticleSystem* Particles(platform::engine::Transform* parent, const char* name, Vector3 localPosition, Vector3 localEuler,
                          const Look& look, std::uint32_t seed) {
    Entity* object = Child(parent, name, localPosition);
    object->transform()->SetLocalEulerAngles(localEuler);
    auto* particles = object->AddComponent<ParticleSystem>();
    particles->emissionRate = look.rate;
    particles->startLifetime = look.lifetime;
    particles->startSpeed = look.speed;
    particles->spread = look.spread;
    particles->startSize = look.startSize;
    particles->endSize = look.endSize;
    particles->stretch = look.stretch;
    particles->startColor = look.colour;
    particles->colorOverLifetime = look.over;
    particles->gravity = look.gravity;
    particles->inheritVelocity = look.inherit;
    particles->seed = seed;
    return particles;
}

// Backwards out of the car, a little up.
const Vector3 kBackUp(-15.0f, 180.0f, 0.0f);

bool& WithLooks() {
    static bool withLooks = true;
    return withLooks;
}

}  // namespace

// Call before visuals are initialised, because Init builds by this switch and Update reads it
// again, for the whole process at once. Without looks there is no model, effect, sound or pose
// following, while the events still fire.
void CarVisual::Register(bool withLooks) {
    WithLooks() = withLooks;
    platform::engine::ComponentRegistry::Register<CarVisual>(TypeName);
    // The time trial's ghost car takes the same model.
    platform::engine::ComponentRegistry::Register<TimeTrialGhostLook>(TimeTrialGameController::GhostLookTypeName);
}

// A visual destroyed before it ever woke gets no OnDestroy; it must not stay listed.
CarVisual::~CarVisual() { std::erase(LiveVisuals(), this); }

// Finds the visual by the car's address, so two cars with equal data stay apart. A visual is
// listed once Init has run; before that, or for a car nobody shows, the result is null.
CarVisual* CarVisual::Showing(const ICar& car) {
    for (CarVisual* visual : LiveVisuals()) {
        if (visual->_car.Get() == &car) return visual;
    }
    return nullptr;
}

// Order matters here: the camera rig must be known before the ground dust picks its variant, and
// the effects must exist before ShowSpeedLines and ActivateVfx act on them. The car must already
// have its body and collider, since the model is measured from them.
void CarVisual::Init(ICar& car, std::span<const std::shared_ptr<const PhysicsModifierData>> surfaces, bool localPlayer,
                     IGameCameraController* cameraController) {
    _car = &car;
    _surfaces.assign(surfaces.begin(), surfaces.end());
    CreateShaderValues();
    _initialized = true;
    _initialAccelerationEffectPlayed = false;
    // Stand at the car at once; FollowPose leaves the pose alone until both physics states carry a
    // time.
    transform()->SetPosition(car.transform()->position());
    transform()->SetRotation(car.transform()->rotation());
    // Both handlers capture this, so the returned handles are kept for OnDestroy to unsubscribe.
    _dynamicContact = car.LogicCache().OnDynamicCollisionEnter.Subscribe([this](const CollisionInfo& contact) { OnContact(contact); });
    _staticContact = car.LogicCache().OnStaticCollisionEnter.Subscribe([this](const CollisionInfo& contact) { OnContact(contact); });
    _cameraController = cameraController;
    // Null when the controller is absent or of another kind. Then look-back changes are not
    // followed, and CameraSqrDistance returns 0, which counts as near.
    _cameraRig = dynamic_cast<GameCameraController*>(cameraController);
    _localPlayer = localPlayer;
    if (WithLooks()) {
        // The checks keep a second Init from adding a second model or set of effects.
        if (!_body.Get()) BuildModel(car);
        if (!_vfx.Get()) BuildEffects(car);
        CreateGroundParticles();
    }
    ShowSpeedLines(_localPlayer);
    ActivateVfx();
    if (GameCameraController* rig = _cameraRig.Get()) {
        // Looking back hides the lines whichever car this is; looking forward again restores them
        // for the local player's car alone.
        _lookBackSubscription = rig->EventLookBackChanged.Subscribe([this](bool lookingBack) {
            if (lookingBack) ShowSpeedLines(false);
            else if (_localPlayer) ShowSpeedLines(true);
        });
    }
    if (WithLooks()) AttachSound(car);
    if (!_registered) LiveVisuals().push_back(this);
    _registered = true;
}

// Makes one running value per shader property name, starting from the surface's default. Surfaces
// may share a property; then there is one entry and the last surface's default stands.
// UpdateSurfaceProperty moves these values later.
void CarVisual::CreateShaderValues() {
    _modifiersProperties.clear();
    for (const auto& surface : _surfaces) {
        if (!surface || surface->ModifyShaderProperty().empty()) continue;
        const std::string& name = surface->ModifyShaderProperty();
        const auto found =
            std::find_if(_modifiersProperties.begin(), _modifiersProperties.end(), [&](const auto& e) { return e.first == name; });
        if (found == _modifiersProperties.end()) _modifiersProperties.emplace_back(name, surface->ShaderPropertyDefault());
        else found->second = surface->ShaderPropertyDefault();
    }
}

// The body over the car's box, its lamps and tips, and the four wheels on mounts a wheel's
// radius above the physics springs' own, so that both reach the same ground.
void CarVisual::BuildModel(const ICar& car) {
    const ICarPhysicalBody& physics = car.Body();
    const Vector3 size = physics.Collider().Size();
    const Vector3 centre = physics.Collider().Center();

    Entity* body = Child(transform(), "Body");
    _body = body->transform();
    Entity* paint = Child(body->transform(), "BodyMesh", centre);
    auto* bodyRenderer = paint->AddComponent<MeshRenderer>();
    // The mesh child sits at the box's centre, so the floor is half the height below its origin.
    bodyRenderer->mesh = CarModel::BodyMesh(size, size.y * 0.5f);
    bodyRenderer->material = CarModel::Material(Color(0.8f, 0.8f, 0.8f, 1.0f));
    _bodyRenderer = bodyRenderer;

    // Repeats BodyMesh's hull proportions, 0.12 up to the bottom and 0.42 for the height, and must
    // change with them. For a box 1 high centred at 0.5 the top is at 0.54, and the lamps sit at
    // 0.44.
    const float hullTop = centre.y - size.y * 0.5f + size.y * 0.12f + size.y * 0.42f;
    // y stays 0 because hullTop already includes centre.y; adding it here would count it twice.
    Entity* lamps = Child(body->transform(), "BrakeLights", Vector3(centre.x, 0.0f, centre.z));
    auto* lampRenderer = lamps->AddComponent<MeshRenderer>();
    lampRenderer->mesh = CarModel::RearPairMesh(Vector3(size.x * 0.84f, size.y, size.z), hullTop - 0.1f, Vector3(0.34f, 0.1f, 0.05f), 0.22f,
                                                Color(0.9f, 0.1f, 0.08f, 1.0f));
    lampRenderer->material = CarModel::Material(Color::White());
    // The shader adds this after the light, so the lamps show in the dark as well.
    lampRenderer->material.SetVector("_Emission", platform::engine::Vector4(0.9f, 0.05f, 0.03f, 0.0f));
    lamps->SetActive(false);
    _breakIndicator = lamps;

    Entity* tips = Child(body->transform(), "Exhaust", Vector3(centre.x, 0.0f, centre.z));
    auto* tipRenderer = tips->AddComponent<MeshRenderer>();
    // BuildEffects works out the same height, and the same 0.45 inset, so the flames leave from
    // the tips.
    const float tipHeight = centre.y - size.y * 0.5f + size.y * 0.2f;
    tipRenderer->mesh = CarModel::RearPairMesh(size, tipHeight, Vector3(0.14f, 0.1f, 0.12f), 0.45f, Color(0.2f, 0.2f, 0.22f, 1.0f));
    tipRenderer->material = CarModel::Material(Color::White());
    _exhaustRenderer = tipRenderer;

    auto* ghost = entity()->AddComponent<CarGhostVisual>();
    // The body's mesh alone takes the ghost alpha; lamps, tips and wheels keep theirs.
    ghost->SetRenderers({bodyRenderer});
    _ghost = ghost;

    platform::engine::PhysicsScene* scene = &physics.Collider().Scene();
    const auto wheel = [&](const Suspension& spring, bool front) {
        // Out at the body's sides, whatever the physics' own track width.
        const float side = spring.LocalPosition().x < 0.0f ? -1.0f : 1.0f;
        // Both springs end at the same height: with a physics spring 0.5 long mounted at y, the
        // visual mount is at y + 0.68 - 0.5 = y + 0.18, and 0.68 below that is y - 0.5.
        const Vector3 mountAt(centre.x + side * (size.x * 0.5f - kWheelWidth * 0.5f),
                              spring.LocalPosition().y + kVisualSpring - spring.springMaxLength, spring.LocalPosition().z);
        Entity* mount = Child(transform(), front ? "FrontWheelMount" : "RearWheelMount", mountAt);
        auto* logic = mount->AddComponent<VisualSuspension>();
        logic->springMaxLength = kVisualSpring;
        logic->springLength = kVisualSpring;
        logic->SetScene(scene);
        // The model is a child of the car and not of the mount, so the local rotation that
        // UpdateWheels writes counts from the car. Until the first update the wheel stands one
        // radius under the mount.
        Entity* model = Child(transform(), front ? "FrontWheel" : "RearWheel", mountAt - Vector3::Up() * kWheelRadius);
        auto* renderer = model->AddComponent<MeshRenderer>();
        renderer->mesh = CarModel::WheelMesh(kWheelRadius, kWheelWidth);
        renderer->material = CarModel::Material(Color::White());
        (front ? _frontWheelsLogic : _rearWheelsLogic).emplace_back(logic);
        (front ? _frontWheelsVisual : _rearWheelsVisual).emplace_back(model->transform());
    };
    // Logic and model go into their lists together, so equal indices belong to the same wheel.
    // UpdateWheels relies on that.
    wheel(physics.RearRightSuspension(), false);
    wheel(physics.RearLeftSuspension(), false);
    wheel(physics.FrontRightSuspension(), true);
    wheel(physics.FrontLeftSuspension(), true);
}

void CarVisual::BuildEffects(const ICar& car) {
    const ICarPhysicalBody& physics = car.Body();
    const Vector3 size = physics.Collider().Size();
    const Vector3 centre = physics.Collider().Center();
    Entity* root = Child(transform(), "Vfx");
    auto* vfx = root->AddComponent<CarVFXInfo>();
    _vfx = vfx;
    platform::engine::Transform* at = root->transform();
    // Each system takes the next seed, and cars start 7919 apart: id 1 starts at 7920, id 2 at
    // 15839. Unsigned arithmetic makes a large id wrap around instead of overflowing.
    std::uint32_t seed = static_cast<std::uint32_t>(car.BitId()) * 7919u + 1u;

    const Color smoke(0.86f, 0.86f, 0.88f, 1.0f);
    const Look drift{40.0f, 1.0f, 1.2f, 0.9f, 0.4f, 1.5f, 0.0f, smoke, Fade(Color::White(), Color::White(), 0.5f, 0.0f), {0, 0.7f, 0}};
    const Look burnout{
        35.0f,       0.9f, 1.0f, 0.7f, 0.35f, 1.3f, 0.0f, Color(0.5f, 0.5f, 0.52f, 1.0f), Fade(Color::White(), Color::White(), 0.6f, 0.0f),
        {0, 0.5f, 0}};
    for (const Suspension* spring : {&physics.RearRightSuspension(), &physics.RearLeftSuspension()}) {
        const Vector3 ground(spring->LocalPosition().x, spring->LocalPosition().y - spring->springMaxLength * 0.8f,
                             spring->LocalPosition().z);
        Entity* mark = Child(at, "SkidMark", ground);
        auto* trail = mark->AddComponent<Trail>();
        trail->width = kWheelWidth;
        vfx->Drifts.emplace_back(trail);
        vfx->DriftsParticle.emplace_back(Particles(at, "DriftSmoke", ground + Vector3(0, 0.2f, 0), kBackUp, drift, seed++));
        vfx->InitialAcceleration.emplace_back(Particles(at, "StartSmoke", ground + Vector3(0, 0.15f, 0), kBackUp, burnout, seed++));
    }

    const Look sparks{0.0f,
                      0.45f,
                      7.0f,
                      1.1f,
                      0.07f,
                      0.03f,
                      0.04f,
                      Color(1.0f, 0.85f, 0.35f, 1.0f),
                      Fade(Color::White(), Color(1.0f, 0.4f, 0.1f, 1.0f), 1.0f, 0.2f),
                      {0, -9.8f, 0}};
    // The rate in this look is 0, so the sparks come as the burst below when OnContact moves the
    // object and calls Play.
    ParticleSystem* contact = Particles(at, "ContactSparks", Vector3::Zero(), Vector3::Zero(), sparks, seed++);
    contact->burst = 28;
    contact->duration = 0.05f;
    vfx->CarCollision = contact;

    // Speed bands: a quiet exhaust, then a flame and sparks, then a long flame with streaks along
    // the flanks; nitro turns them blue-white.
    const float tipY = centre.y - size.y * 0.5f + size.y * 0.2f;
    // 0.1 behind the box is just inside the ends of the exhaust tips, which reach 0.108 back.
    const float backZ = centre.z - size.z * 0.5f - 0.1f;
    const float tipX = size.x * 0.5f - 0.45f;
    const platform::engine::Gradient nitro = Fade(Color(0.6f, 0.9f, 1.0f, 1.0f), Color(0.2f, 0.35f, 1.0f, 1.0f), 1.0f, 0.0f);
    const Color nitroSparks(0.7f, 0.9f, 1.0f, 1.0f);
    // Makes one band and appends it. start is the fraction of top speed from which it may play,
    // flame replaces the puffs with fire and sparks, and streaks adds stars and flank lines and
    // lengthens the flame. Nothing is played here; UpdateSpeedBands picks the band.
    const auto band = [&](float start, bool flame, bool streaks) {
        SpeedVFX speed;
        speed.StartSpeedPercentage = start;
        speed._nitroLongColor = nitro;
        speed._nitroSparksColor = nitroSparks;
        for (float side : {-1.0f, 1.0f}) {
            const Vector3 tip(side * tipX, tipY, backZ);
            if (!flame) {
                const Look puffs{8.0f,
                                 0.6f,
                                 1.0f,
                                 0.3f,
                                 0.12f,
                                 0.35f,
                                 0.0f,
                                 Color(0.45f, 0.45f, 0.48f, 1.0f),
                                 Fade(Color::White(), Color::White(), 0.35f, 0.0f),
                                 {0, 0.4f, 0}};
                speed._particleSystems.emplace_back(Particles(at, "ExhaustPuffs", tip, Vector3(0, 180, 0), puffs, seed++));
                continue;
            }
            const float length = streaks ? 0.06f : 0.035f;
            const Look exhaust{70.0f,
                               streaks ? 0.1f : 0.07f,
                               5.0f,
                               0.1f,
                               streaks ? 0.16f : 0.12f,
                               0.04f,
                               length,
                               Color::White(),
                               Fade(Color(1.0f, 0.9f, 0.25f, 1.0f), Color(1.0f, 0.2f, 0.0f, 1.0f), 1.0f, 0.4f),
                               {},
                               1.0f};
            ParticleSystem* longExhaust = Particles(at, "LongExhaust", tip, Vector3(0, 180, 0), exhaust, seed++);
            speed._particleSystems.emplace_back(longExhaust);
            if (side < 0.0f) speed._longExhaustVfx = longExhaust;
            const Look sparkTrail{25.0f,
                                  0.35f,
                                  4.0f,
                                  0.5f,
                                  0.05f,
                                  0.02f,
                                  0.05f,
                                  Color(1.0f, 0.8f, 0.3f, 1.0f),
                                  Fade(Color::White(), Color::White(), 1.0f, 0.0f),
                                  {0, -4.0f, 0},
                                  1.0f};
            ParticleSystem* sparksTrail = Particles(at, "ExhaustSparks", tip, Vector3(0, 180, 0), sparkTrail, seed++);
            speed._particleSystems.emplace_back(sparksTrail);
            if (side < 0.0f) speed._sparksVfx = sparksTrail;
        }
        if (streaks) {
            const Look stars{20.0f,
                             0.4f,
                             3.0f,
                             1.0f,
                             0.12f,
                             0.0f,
                             0.0f,
                             Color::White(),
                             Fade(Color(1.0f, 0.95f, 0.6f, 1.0f), Color(1.0f, 0.6f, 0.2f, 1.0f), 1.0f, 0.0f),
                             {},
                             1.0f};
            ParticleSystem* starField = Particles(at, "Stars", Vector3(0, tipY + 0.3f, backZ - 0.5f), Vector3(0, 180, 0), stars, seed++);
            speed._particleSystems.emplace_back(starField);
            speed._startsVfx = starField;
            const Look flank{30.0f,
                             0.3f,
                             12.0f,
                             0.05f,
                             0.05f,
                             0.05f,
                             0.03f,
                             Color::White(),
                             Fade(Color(1.0f, 1.0f, 1.0f, 1.0f), Color(1.0f, 0.9f, 0.7f, 1.0f), 0.7f, 0.0f),
                             {},
                             1.0f};
            for (float side : {-1.0f, 1.0f}) {
                ParticleSystem* lines = Particles(at, "SpeedLinesCar", Vector3(side * size.x * 0.55f, centre.y, centre.z + size.z * 0.4f),
                                                  Vector3(0, 180, 0), flank, seed++);
                speed._particleSystems.emplace_back(lines);
                if (side < 0.0f) speed._speedLinesCarVfx = lines;
            }
        }
        vfx->SpeedVfxs.push_back(std::move(speed));
    };
    // The order must rise with the starting fraction, since UpdateSpeedBands takes the last band
    // that matches. The first starts at 0 so that a standing car has one too.
    band(0.0f, false, false);
    band(0.45f, true, false);
    band(0.8f, true, true);

    // The local player's speed lines: streaks flying past from ahead of the car.
    const Look rush{
        45.0f, 0.45f, 45.0f, 1.4f, 0.04f, 0.04f, 0.03f, Color(1.0f, 1.0f, 1.0f, 0.75f), Fade(Color::White(), Color::White(), 0.0f, 1.0f),
        {},    1.0f};
    ParticleSystem* speedLines = Particles(at, "SpeedLines", Vector3(0, 1.2f, 14.0f), Vector3(0, 180, 0), rush, seed++);
    // Started here once, because no band's particle list holds these lines; ShowSpeedLines shows
    // or hides them by switching their entity.
    speedLines->Play();
    vfx->SpeedLines.emplace_back(speedLines->entity());
    // The last band recolours the lines under nitro, so the bands must have been added before
    // this.
    vfx->SpeedVfxs.back()._speedLinesVfx = speedLines;

    const Look slip{
        0.0f, 0.5f, 10.0f, 0.6f, 0.05f, 0.05f, 0.04f, Color(0.85f, 0.95f, 1.0f, 0.6f), Fade(Color::White(), Color::White(), 1.0f, 0.0f),
        {},   1.0f};
    ParticleSystem* slipstream =
        Particles(at, "SlipStream", Vector3(0, centre.y, centre.z + size.z * 0.6f), Vector3(0, 180, 0), slip, seed++);
    // Started with a rate of 0; UpdateEffects then sets the rate from the slipstream factor.
    slipstream->Play();
    vfx->SlipStreaming = slipstream;

    // Each ability effect is one particle object its trigger switches.
    const auto trigger = [&](const char* name, const Look& look, Vector3 localPosition, Vector3 euler) {
        Entity* holder = Child(at, name);
        ParticleSystem* particles = Particles(holder->transform(), "Particles", localPosition, euler, look, seed++);
        // Play comes before the entity is handed over, and Stop leaves the group off until Switch
        // plays it.
        particles->Play();
        auto* effect = holder->AddComponent<FXTrigger>();
        effect->Objects.emplace_back(particles->entity());
        effect->Stop();
        return platform::engine::Ref<FXTrigger>(effect);
    };
    const Vector3 middle(0.0f, centre.y + 0.2f, centre.z);
    const Look nitroFlame{90.0f, 0.25f, 9.0f, 0.1f, 0.45f, 0.1f, 0.05f, Color::White(), nitro, {}, 1.0f};
    const Look nitroReady{20.0f, 0.4f, 1.5f, 1.0f, 0.1f, 0.0f, 0.0f, nitroSparks, Fade(Color::White(), Color::White(), 1.0f, 0.0f),
                          {},    1.0f};
    const Look emp{50.0f,
                   0.3f,
                   4.0f,
                   1.5f,
                   0.08f,
                   0.02f,
                   0.04f,
                   Color(0.55f, 0.5f, 1.0f, 1.0f),
                   Fade(Color::White(), Color(0.3f, 0.9f, 1.0f, 1.0f), 1.0f, 0.0f),
                   {},
                   1.0f};
    const Look spikes{25.0f,
                      0.6f,
                      3.0f,
                      0.9f,
                      0.12f,
                      0.05f,
                      0.0f,
                      Color(0.35f, 0.3f, 0.25f, 1.0f),
                      Fade(Color::White(), Color::White(), 1.0f, 0.0f),
                      {0, -9.8f, 0},
                      1.0f};
    vfx->AffectedByNitroTrigger = trigger("AffectedByNitro", nitroFlame, Vector3(0, tipY, backZ), Vector3(0, 180, 0));
    vfx->PrepareNitroTrigger = trigger("PrepareNitro", nitroReady, Vector3(0, tipY, backZ), Vector3(-60, 0, 0));
    vfx->AffectedByEmpTrigger = trigger("AffectedByEmp", emp, middle, Vector3(-90, 0, 0));
    vfx->PrepareEmpTrigger = trigger("PrepareEmp", nitroReady, middle, Vector3(-90, 0, 0));
    vfx->AffectedBySpikesTrigger = trigger("AffectedBySpikes", spikes, Vector3(0, 0.3f, centre.z), Vector3(-40, 180, 0));
    vfx->PrepareSpikesTrigger = trigger("PrepareSpikes", spikes, Vector3(0, 0.3f, backZ), Vector3(-40, 180, 0));
}

// A surface's dust behind the car, the low chase camera's variant when that camera films now.
// The named effects are made here, in one look: the game ships no particle templates.
void CarVisual::CreateGroundParticles() {
    // Slot i belongs to surface i, as UpdateGroundParticles and GroundParticles index by surface
    // id. A surface that is null or names no effect still takes an empty slot; skipping it would
    // shift the ids after it.
    _particle.clear();
    const GameCameraController* rig = _cameraRig.Get();
    const bool low = rig != nullptr && rig->ActiveType() == GameplayCameraType::BehindLow;
    const Look dust{30.0f,
                    0.8f,
                    2.0f,
                    0.8f,
                    0.25f,
                    0.9f,
                    0.0f,
                    Color(0.62f, 0.55f, 0.45f, 1.0f),
                    Fade(Color::White(), Color::White(), 0.6f, 0.0f),
                    {0, 0.3f, 0}};
    std::uint32_t seed = 977u;
    for (const auto& surface : _surfaces) {
        const std::string* name = surface ? (low ? &surface->GroundParticlesRearView() : &surface->GroundParticles()) : nullptr;
        if (name == nullptr || name->empty()) {
            _particle.emplace_back();
            continue;
        }
        // The parent is the visual itself, outside the Vfx object, so DeactivateVfx has to stop
        // the dust separately.
        _particle.emplace_back(Particles(transform(), name->c_str(), Vector3::Zero(), Vector3(180.0f, 0.0f, 0.0f), dust, seed++));
    }
}

// Keeps at most one surface's dust running: the slot that matches surfaceId while the car is
// grounded. The isPlaying tests limit Play and Stop to changes, and an id past the end stops
// whatever plays.
void CarVisual::UpdateGroundParticles(int surfaceId) {
    for (std::size_t i = 0; i < _particle.size(); ++i) {
        ParticleSystem* effect = _particle[i].Get();
        if (effect == nullptr) continue;
        const bool on = static_cast<int>(i) == surfaceId && _isGrounded;
        if (on && !effect->isPlaying()) effect->Play();
        if (!on && effect->isPlaying()) effect->Stop();
    }
}

void CarVisual::AttachSound(ICar& car) {
    if (_sound.Get()) return;
    Entity* object = Entity::Create("CarSound");
    // Kept inactive until the collection is set and both components are there; Bind follows once
    // the object is active.
    object->SetActive(false);
    object->transform()->SetParent(transform(), false);
    auto* player = object->AddComponent<CarAudioPlayer>();
    player->audioCollection = AudioCollection::LoadAsset<CarAudioCollection>("CarAudioCollection");
    auto* sound = object->AddComponent<CarVisualSound>();
    object->SetActive(true);
    // The ear is where the race camera is; without one, every car is near.
    const platform::engine::Ref<GameCameraController> rig = _cameraRig;
    // The callback holds its own copy of the Ref instead of this. It asks for the active camera at
    // each call, so camera changes and a vanished rig are covered; no camera gives nullopt.
    sound->Bind(car, *player, [rig]() -> std::optional<Vector3> {
        const GameCameraController* cameras = rig.Get();
        const ICamera* active = cameras ? cameras->GetActiveCamera() : nullptr;
        return active ? std::optional<Vector3>(active->transform()->position()) : std::nullopt;
    });
    _sound = sound;
}

// The pose comes first because UpdateEffects measures the camera distance from this frame's
// position. The ghost look comes last, after the effects have run. Once the car is gone the visual
// destroys its own entity.
void CarVisual::Update() {
    if (!_initialized) return;
    ICar* car = _car.Get();
    if (car == nullptr) {
        platform::engine::Object::Destroy(entity());
        return;
    }
    // Without its looks the visual is only its events: nothing is drawn where it stands.
    if (WithLooks()) FollowPose();
    UpdateEffects(*car);
    if (WithLooks()) WeightTransfer(*car);
    UpdateGhost(*car);
}

// Between the two latest physics steps, by how far the frame is into the next step.
void CarVisual::FollowPose() {
    // Update has already checked the car, which is why the pointer is used without a test.
    const ICar& car = *_car.Get();
    const TransformData& before = car.StateA();
    const TransformData& after = car.StateB();
    if (before.Time <= 0.0f || after.Time <= 0.0f) return;
    // With fixedTime 10.00, a step of 0.02 and a frame at 10.01, t is 0.5, halfway. The clamp
    // keeps a late frame at the newest state instead of running past it.
    const float t = std::clamp((Time::time() - Time::fixedTime()) / Time::fixedDeltaTime(), 0.0f, 1.0f);
    transform()->SetPosition(Vector3::LerpUnclamped(before.Position, after.Position, t));
    transform()->SetRotation(Quaternion::Lerp(before.Rotation, after.Rotation, t));
}

// Compares this frame's car state with the flags kept from the last one, so one call per frame is
// expected. The events fire whether or not effects exist; the parts that need vfx test it.
void CarVisual::UpdateEffects(const ICar& car) {
    const float cameraSqrDistance = CameraSqrDistance();
    const bool wasGrounded = _isGrounded;
    _isGrounded = car.IsGrounded();
    // Airborne time counts physics steps, as the car lives by them.
    if (!_isGrounded) _notGroundedTimer += Time::fixedDeltaTime();
    if (_isGrounded && !wasGrounded) {
        // The listener gets the time in the air, so the timer is cleared after the call.
        EventGrounded.Invoke(_notGroundedTimer);
        _notGroundedTimer = 0.0f;
    }

    CarVFXInfo* vfx = _vfx.Get();
    const bool drifting = car.IsDrifting() && _isGrounded && std::fabs(car.LateralSpeed()) > DriftLateralSpeed;
    if (drifting) EventDrifted.Invoke(Time::deltaTime());
    if (drifting != _isDriftPlaying && vfx != nullptr) {
        for (const auto& ref : vfx->DriftsParticle) {
            if (auto* smoke = ref.Get()) drifting ? smoke->Play() : smoke->Stop();
        }
    }
    _isDriftPlaying = drifting;
    if (vfx != nullptr) {
        for (const auto& ref : vfx->Drifts) {
            if (auto* trail = ref.Get()) trail->emitting = drifting;
        }
    }

    const float acceleration = Vector3::Dot(car.Rb().linearAcceleration, car.transform()->forward());
    const bool braking = car.IsFollower() ? acceleration < FollowerBrakeAcceleration : car.IsBreaking();
    if (Entity* lamps = _breakIndicator.Get(); lamps != nullptr && lamps->activeSelf() != braking) lamps->SetActive(braking);

    // Runs once per Init. A strong enough launch starts the smoke, and reaching
    // StartEffectEndSpeed stops it and sets the flag, so later acceleration from low speed brings
    // none.
    if (!_initialAccelerationEffectPlayed && vfx != nullptr) {
        if (car.Speed() >= StartEffectEndSpeed) {
            for (const auto& ref : vfx->InitialAcceleration) {
                if (auto* smoke = ref.Get()) smoke->Stop();
            }
            _initialAccelerationEffectPlayed = true;
        } else if (acceleration > StartEffectAcceleration) {
            for (const auto& ref : vfx->InitialAcceleration) {
                if (auto* smoke = ref.Get(); smoke != nullptr && !smoke->isPlaying()) smoke->Play();
            }
        }
    }

    // A negative id is treated as surface 0, which also keeps the index in UpdateSurfaceProperty
    // from going below 0.
    const int surfaceId = std::max(0, car.CurrentSurfaceId());
    EventOnSurface.Invoke(Time::deltaTime(), surfaceId);
    // DeactivateVfx has stopped the dust for the ghost look; updating here would start it again.
    if (!_ghostRunning) UpdateGroundParticles(surfaceId);

    const float topSpeed = car.BaseCarInfo().TopSpeed();
    // A car without a top speed stays in its first band.
    const float speedFraction = topSpeed > 0.0f ? car.Speed() / topSpeed : 0.0f;
    UpdateSurfaceProperty(surfaceId, speedFraction);
    // Wheel springs are worked out for near cars; far ones keep their wheels at the last pose
    // relative to the car.
    if (cameraSqrDistance <= WheelUpdateSqrDistance) UpdateWheels(car);
    UpdateSpeedBands(speedFraction);
    if (vfx != nullptr) {
        // A factor of 0.5 gives 10; the rate is rounded to a whole number.
        if (auto* slip = vfx->SlipStreaming.Get()) slip->emissionRate = static_cast<float>(std::lround(car.SlipStreamingFactor() * 20.0f));
    }
}

void CarVisual::UpdateSurfaceProperty(int surfaceId, float speedFraction) {
    if (surfaceId >= static_cast<int>(_surfaces.size())) return;
    const PhysicsModifierData* surface = _surfaces[static_cast<std::size_t>(surfaceId)].get();
    if (surface == nullptr || surface->ModifyShaderProperty().empty()) return;
    for (auto& [name, value] : _modifiersProperties) {
        if (name != surface->ModifyShaderProperty()) continue;
        // The value builds up by a step on each call and stays when the car moves to a surface
        // without this property. At half of top speed with an increase of 0.02 it grows by 0.01
        // per frame until the surface's limits hold it.
        value = std::clamp(value + speedFraction * surface->ShaderPropertyIncreasePerFrame(), surface->ShaderPropertyMin(),
                           surface->ShaderPropertyMax());
        if (MeshRenderer* body = _bodyRenderer.Get()) body->EditPropertySet().SetFloat(name, value);
    }
}

void CarVisual::UpdateWheels(const ICar& car) {
    const auto apply = [](VisualSuspension* logic, platform::engine::Transform* wheel) {
        if (logic == nullptr || wheel == nullptr) return;
        logic->UpdateSuspension();
        Vector3 position;
        Quaternion rotation;
        logic->WheelData(position, rotation);
        wheel->SetPosition(position);
        wheel->SetLocalRotation(rotation);
    };
    for (std::size_t i = 0; i < _rearWheelsLogic.size() && i < _rearWheelsVisual.size(); ++i) {
        apply(_rearWheelsLogic[i].Get(), _rearWheelsVisual[i].Get());
    }
    for (std::size_t i = 0; i < _frontWheelsLogic.size() && i < _frontWheelsVisual.size(); ++i) {
        // Steering turns the mount before apply runs the spring, so a front wheel's pose is taken
        // with this frame's angle.
        if (VisualSuspension* logic = _frontWheelsLogic[i].Get())
            logic->transform()->SetLocalEulerAngles(Vector3(0.0f, car.SteeringAngle(), 0.0f));
        apply(_frontWheelsLogic[i].Get(), _frontWheelsVisual[i].Get());
    }
}

// Keeps one band playing. The last band whose start is at or below the fraction wins, and nitro
// moves one band up: at 0.5 the starts 0, 0.45 and 0.8 give band 1, or band 2 under nitro.
void CarVisual::UpdateSpeedBands(float speedFraction) {
    CarVFXInfo* vfx = _vfx.Get();
    if (vfx == nullptr || vfx->SpeedVfxs.empty()) return;
    std::vector<SpeedVFX>& bands = vfx->SpeedVfxs;
    int index = 0;
    for (int i = 0; i < static_cast<int>(bands.size()); ++i) {
        if (bands[static_cast<std::size_t>(i)].StartSpeedPercentage <= speedFraction) index = i;
    }
    if (_isUsingNitro) index = std::clamp(index + 1, 0, static_cast<int>(bands.size()) - 1);
    for (int i = 0; i < static_cast<int>(bands.size()); ++i) {
        SpeedVFX& band = bands[static_cast<std::size_t>(i)];
        if (i != index) {
            band.StopPlaying();
            continue;
        }
        band.UpdateColor(_isUsingNitro);
        // Read before StartPlaying, which would make the answer the same in both cases.
        const bool changed = !band.IsPlaying();
        band.StartPlaying();
        // The tips glow by band, on the tips' own properties.
        if (MeshRenderer* tips = _exhaustRenderer.Get(); tips != nullptr && changed) {
            // Three bands glow at 0, 0.5 and 1. The max keeps a single band from dividing by 0.
            const float glow = static_cast<float>(i) / static_cast<float>(std::max<std::size_t>(bands.size() - 1, 1));
            const platform::engine::Vector4 colour = _isUsingNitro
                                                         ? platform::engine::Vector4(0.3f * glow, 0.5f * glow, 1.0f * glow, 0.0f)
                                                         : platform::engine::Vector4(1.0f * glow, 0.45f * glow, 0.1f * glow, 0.0f);
            tips->EditPropertySet().SetVector("_Emission", colour);
        }
    }
}

// Leans the body by the car's acceleration. The wheels are not children of the body, so they do
// not lean with it.
void CarVisual::WeightTransfer(const ICar& car) {
    const Vector3 acceleration = car.Rb().linearAcceleration;
    // Clamping by the same numbers that divide below keeps each share within -1 to 1, so the
    // target lean stays within its maximum: 5 forward gives -0.5 of _maxWeightTransferX.
    const float ax = std::clamp(Vector3::Dot(acceleration, car.transform()->forward()), -10.0f, 10.0f);
    const float az = std::clamp(Vector3::Dot(acceleration, car.transform()->right()), -30.0f, 30.0f);
    // The share of the way covered this frame: 0.02 s at a factor of 5 is 0.1. The last angles are
    // kept in fields, so the body eases on from where it was.
    const float t = Time::deltaTime() * _chassisAngleLerpFactor;
    const float x = platform::engine::MathHelpers::LerpAngle(_lastChassisAngleX, ax / -10.0f * _maxWeightTransferX, t);
    const float z = platform::engine::MathHelpers::LerpAngle(_lastChassisAngleZ, az / 30.0f * _maxWeightTransferZ, t);
    if (platform::engine::Transform* body = _body.Get()) body->SetLocalEulerAngles(Vector3(x, 0.0f, z));
    _lastChassisAngleX = x;
    _lastChassisAngleZ = z;
}

// The ghost look runs from the first frame the car reports ghost mode to one frame after it
// no longer does; the effects are off meanwhile.
void CarVisual::UpdateGhost(const ICar& car) {
    // _ghostRunning says the look is on, _ghostSeen what the car reported last frame. When the car
    // stops reporting, that frame still blinks and clears _ghostSeen; the next one restores the
    // effects and the full alpha.
    if (!_ghostRunning) {
        if (!car.GhostMode()) return;
        _ghostRunning = true;
        _ghostSeen = true;
        DeactivateVfx();
    } else if (!_ghostSeen) {
        ActivateVfx();
        if (CarGhostVisual* ghost = _ghost.Get()) ghost->Clear();
        _ghostRunning = false;
        return;
    }
    _ghostSeen = car.GhostMode();
    // The elapsed time is on the network clock. At 0.2 s the default curve is 1, so the body is
    // drawn at 0.5; past ghostTime the 0.5 is replaced by 1 even if ghost mode goes on.
    if (CarGhostVisual* ghost = _ghost.Get()) ghost->SetAlpha(0.5f, NetworkClock::Time() - car.LastGhostTime());
}

void CarVisual::OnContact(const CollisionInfo& contact) {
    CarVFXInfo* vfx = _vfx.Get();
    ParticleSystem* sparks = vfx ? vfx->CarCollision.Get() : nullptr;
    if (sparks == nullptr) return;
    platform::engine::Transform* at = sparks->transform();
    // The hit point is in world space, so it is turned into the parent's space; without a parent
    // the two are the same.
    at->SetLocalPosition(at->parent() ? at->parent()->InverseTransformPoint(contact.HitPoint) : contact.HitPoint);
    at->LookAt(contact.HitPoint + contact.HitNormal);
    sparks->Play();
}

void CarVisual::ActivateVfx() {
    if (CarVFXInfo* vfx = _vfx.Get()) {
        // Clear follows the switch to active, so particles left from before the pause do not show
        // up again.
        vfx->entity()->SetActive(true);
        vfx->Clear();
    }
}

// Switching the Vfx object off covers its children; the ground dust lives outside it and is
// cleared and stopped by hand.
void CarVisual::DeactivateVfx() {
    if (CarVFXInfo* vfx = _vfx.Get()) vfx->entity()->SetActive(false);
    for (const auto& slot : _particle) {
        if (ParticleSystem* effect = slot.Get()) {
            effect->Clear();
            effect->Stop();
        }
    }
}

void CarVisual::ShowSpeedLines(bool shown) {
    // Recorded even without effects, so SpeedLinesShown tells what was asked for, not what is
    // drawn.
    _speedLinesOn = shown;
    if (CarVFXInfo* vfx = _vfx.Get()) {
        for (const auto& object : vfx->SpeedLines) {
            if (Entity* lines = object.Get()) lines->SetActive(shown);
        }
    }
}

void CarVisual::TurnOffSpeedlines() { ShowSpeedLines(false); }

// Squared, to be compared with a squared limit such as WheelUpdateSqrDistance. Without a rig or
// active camera it is 0, which treats the car as near.
float CarVisual::CameraSqrDistance() const {
    const GameCameraController* rig = _cameraRig.Get();
    const ICamera* active = rig ? rig->GetActiveCamera() : nullptr;
    if (active == nullptr) return 0.0f;
    return (active->transform()->position() - transform()->position()).SqrMagnitude();
}

namespace {

void Switch(const platform::engine::Ref<FXTrigger>& trigger, bool on) {
    if (FXTrigger* effect = trigger.Get()) on ? effect->Play() : effect->Stop();
}

}  // namespace

void CarVisual::AffectedByEMP(bool on) { Switch(_vfx.Get() ? _vfx.Get()->AffectedByEmpTrigger : nullptr, on); }
void CarVisual::AffectedBySpikes(bool on) { Switch(_vfx.Get() ? _vfx.Get()->AffectedBySpikesTrigger : nullptr, on); }
void CarVisual::AffectedByNitro(bool on) {
    Switch(_vfx.Get() ? _vfx.Get()->AffectedByNitroTrigger : nullptr, on);
    // Set whether or not the trigger exists; UpdateSpeedBands reads it on the next Update for the
    // band and its colours.
    _isUsingNitro = on;
}
void CarVisual::PrepareEmp(bool on) { Switch(_vfx.Get() ? _vfx.Get()->PrepareEmpTrigger : nullptr, on); }
void CarVisual::PrepareSpikes(bool on) { Switch(_vfx.Get() ? _vfx.Get()->PrepareSpikesTrigger : nullptr, on); }
void CarVisual::PrepareNitro(bool on) { Switch(_vfx.Get() ? _vfx.Get()->PrepareNitroTrigger : nullptr, on); }

// Paints the body and lights the renderers that exist at the time of the call, so Init has to
// build the model first.
void CarVisual::SetLook(Color paint, const CarModel::SceneLight& light) {
    // _lookSet lets the first call through even when the values equal the fields' defaults; after
    // that, unchanged values skip the walk over the renderers.
    if (_lookSet && paint == _paint && light == _light) return;
    _lookSet = true;
    _paint = paint;
    _light = light;
    if (MeshRenderer* body = _bodyRenderer.Get()) body->material.SetColor(paint);
    for (MeshRenderer* renderer : entity()->GetComponentsInChildren<MeshRenderer>(true)) {
        // Comparing shader pointers limits the light to car materials; a renderer with another
        // shader under the car is left alone.
        if (renderer->material.shader() == CarModel::GhostShader()) CarModel::ApplyLight(renderer->material, light);
    }
}

bool CarVisual::BrakeLightsOn() const {
    const Entity* lamps = _breakIndicator.Get();
    return lamps != nullptr && lamps->activeSelf();
}

bool CarVisual::SpeedLinesShown() const { return _speedLinesOn; }

bool CarVisual::EffectsActive() const {
    const CarVFXInfo* vfx = _vfx.Get();
    return vfx != nullptr && vfx->entity()->activeSelf();
}

// Gives -1 when the effects are absent or no band plays, as before the first Update.
int CarVisual::PlayingSpeedBand() const {
    const CarVFXInfo* vfx = _vfx.Get();
    if (vfx == nullptr) return -1;
    for (std::size_t i = 0; i < vfx->SpeedVfxs.size(); ++i) {
        if (vfx->SpeedVfxs[i].IsPlaying()) return static_cast<int>(i);
    }
    return -1;
}

float CarVisual::SurfacePropertyValue(const std::string& property) const {
    for (const auto& [name, value] : _modifiersProperties) {
        if (name == property) return value;
    }
    return 0.0f;
}

CarVFXInfo* CarVisual::Vfx() const { return _vfx.Get(); }
// Null for an id out of range, for a surface without dust, and for an effect that is gone.
ParticleSystem* CarVisual::GroundParticles(int surfaceId) const {
    return surfaceId >= 0 && surfaceId < static_cast<int>(_particle.size()) ? _particle[static_cast<std::size_t>(surfaceId)].Get()
                                                                            : nullptr;
}
CarGhostVisual* CarVisual::Ghost() const { return _ghost.Get(); }
CarVisualSound* CarVisual::Sound() const { return _sound.Get(); }
MeshRenderer* CarVisual::BodyRenderer() const { return _bodyRenderer.Get(); }
MeshRenderer* CarVisual::ExhaustRenderer() const { return _exhaustRenderer.Get(); }

// The handlers capture this, so leaving them subscribed would let a contact or look-back call
// reach a destroyed visual. The car or the rig may already be gone; then there is nothing to
// unsubscribe from.
void CarVisual::OnDestroy() {
    std::erase(LiveVisuals(), this);
    if (GameCameraController* rig = _cameraRig.Get()) rig->EventLookBackChanged.Unsubscribe(_lookBackSubscription);
    if (ICar* car = _car.Get()) {
        car->LogicCache().OnDynamicCollisionEnter.Unsubscribe(_dynamicContact);
        car->LogicCache().OnStaticCollisionEnter.Unsubscribe(_staticContact);
    }
}

}  // namespace torvane
