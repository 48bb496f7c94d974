/*
 * Drives mock cars from key states in two phases: Update samples the keys, and FixedUpdate turns
 * the latest samples into car input and steps the physics. Start builds the cars and their
 * controllers and has to come first; until then both phases do nothing. The pair of cars is only
 * stepped, while the single car also has its path probed for track hits and its static collisions
 * resolved after each step.
 */
#include "presentation/testscenes/CarTest.h"

#include <algorithm>

#include "simulation/car/CarFactory.h"
#include "simulation/physics/RaycastHits.h"

namespace torvane::Scripts {

namespace {

constexpr float kMaxSteeringDegrees = 25.0f;
constexpr float kProbeBackOff = 0.25f;

}  // namespace

// Splits the signed throttle axis into two inputs that are never both above zero: y of -1 gives
// Thrust 0 and BrakeIntensity 1. Steering scales to degrees, so x of 0.5 gives 12.5. The call also
// advances the controller's ramp, so make it once per car and step.
UserInput BuildKeyInput(DigitalInputController& controller, bool left, bool brake, bool right, bool throttle, float deltaTime) {
    controller.HandleThrottle(brake, throttle);
    controller.HandleSteering(left, right, 1.0f, deltaTime);
    const Vector2 direction = controller.Direction();
    UserInput input;
    input.Thrust = std::clamp(direction.y, 0.0f, 1.0f);
    input.BrakeIntensity = std::clamp(-direction.y, 0.0f, 1.0f);
    input.SteeringAngle = direction.x * kMaxSteeringDegrees;
    return input;
}

CarTest::CarMock::CarMock(KeyReader a, KeyReader s, KeyReader d, KeyReader w, std::unique_ptr<CarPhysics> carLogicCache,
                          DigitalInputController inputController)
    : _carLogicCache(std::move(carLogicCache)),
      _inputController(std::move(inputController)),
      _a(std::move(a)),
      _s(std::move(s)),
      _d(std::move(d)),
      _w(std::move(w)) {}

void CarTest::CarMock::Sample() {
    _valuea = _a();
    _values = _s();
    _valued = _d();
    _valuew = _w();
}

void CarTest::CarMock::Step(float deltaTime) {
    _carLogicCache->Logic().Step(deltaTime, BuildKeyInput(_inputController, _valuea, _values, _valued, _valuew, deltaTime));
}

void CarTest::Start(platform::engine::PhysicsScene& scene, std::function<bool(const char*)> held) {
    CarFactory factory(scene);
    // Each reader holds its own copy of held but only the pointer to the name, so the name must
    // outlive the car; string literals do.
    const auto key = [held](const char* name) { return [held, name] { return held(name); }; };
    // A new controller for each car keeps their steering ramps independent.
    const auto controller = [this] {
        return DigitalInputController(_inputTimeToInputValue, _singleInputMaxTime, _bothInputMaxTime, _noInputMaxTime);
    };
    _carMock1 =
        std::make_unique<CarMock>(key("A"), key("S"), key("D"), key("W"),
                                  factory.CreateMockCarLogic(_carTemplate, _spawnPointA.position, _spawnPointA.rotation), controller());
    _carMock2 =
        std::make_unique<CarMock>(key("Left"), key("Down"), key("Right"), key("Up"),
                                  factory.CreateMockCarLogic(_carTemplate, _spawnPointB.position, _spawnPointB.rotation), controller());
}

void CarTest::Update() {
    if (_carMock1) _carMock1->Sample();
    if (_carMock2) _carMock2->Sample();
}

void CarTest::FixedUpdate(float fixedDeltaTime) {
    if (_carMock1) _carMock1->Step(fixedDeltaTime);
    if (_carMock2) _carMock2->Step(fixedDeltaTime);
}

void CarTest1::Start(platform::engine::PhysicsScene& scene, std::function<bool(const char*)> held) {
    // Only the pointer is kept for the later probes, so the scene must outlive this object's use.
    _scene = &scene;
    _held = std::move(held);
    _inputController =
        std::make_unique<DigitalInputController>(_inputTimeToInputValue, _singleInputMaxTime, _bothInputMaxTime, _noInputMaxTime);
    _carLogic = CarFactory(scene).CreateMockCarLogic(_carTemplate, _spawnPoint.position, _spawnPoint.rotation);
}

void CarTest1::Update() {
    if (!_held) return;
    _a = _held("A");
    _s = _held("S");
    _d = _held("D");
    _w = _held("W");
}

void CarTest1::FixedUpdate(float fixedDeltaTime) {
    if (!_carLogic) return;
    CarPhysics& car = *_carLogic;
    // The scaled time feeds both the steering ramp and the physics, so at a factor of 0.5 both run
    // at half speed.
    const float deltaTime = fixedDeltaTime * _deltaTimeFactor;
    // Taken before the step, so that the probe covers the whole path the step moves the car along.
    const Vector3 p0 = car.Rb().position;
    car.Logic().Step(deltaTime, BuildKeyInput(*_inputController, _a, _s, _d, _w, deltaTime));
    car.Rb().position += ContinuousCollision(p0, car.Rb().position);
    // The position was just changed by hand, so the body has to follow it before the static
    // collisions are gathered.
    car.Body().SyncToRigidBody(car.Rb());
    const CollisionResolution resolution = car.Logic().AggregateStaticCollision(car.Cache());
    car.Cache().SetStaticCollisionResolution(resolution);
    if (!resolution.IsEmpty()) car.Logic().ApplyCollision(resolution);
}

Vector3 CarTest1::ContinuousCollision(Vector3 p0, Vector3 pf) {
    const Vector3 path = pf - p0;
    const float length = path.Magnitude();
    // A car that has not moved has no direction to probe, and dividing by its zero length would
    // give NaN. The negated test also stops a NaN length.
    if (_scene == nullptr || !(length > 0.0f)) return Vector3::Zero();
    const Vector3 unit = path / length;
    // The ray is as long as the path, so track beyond pf does not count as a hit.
    const int count =
        _scene->Raycast(p0, unit, _continousCollisionHits, length, 1u << kTrackLayer, platform::engine::QueryTriggerInteraction::Ignore);
    if (count == 0) return Vector3::Zero();
    const float nearest = _continousCollisionHits[static_cast<std::size_t>(ClosestHitIndex(_continousCollisionHits, count))].distance;
    // For a path of 1 m with the nearest hit at 0.6 m, the offset is -0.65 m, which leaves the car
    // at 0.35 m. A hit nearer than 0.25 m places it behind p0.
    return unit * -(length + kProbeBackOff - nearest);
}

}  // namespace torvane::Scripts
