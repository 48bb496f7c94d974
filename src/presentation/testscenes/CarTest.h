#pragma once

#include <array>
#include <functional>
#include <memory>

#include "platform/engine/math/AnimationCurve.h"
#include "platform/engine/physics/PhysicsScene.h"
#include "platform/engine/physics/RaycastHit.h"
#include "presentation/testing/DigitalInputController.h"
#include "simulation/UserInput.h"
#include "simulation/physics/CarPhysics.h"
#include "simulation/physics/CarTemplate.h"

namespace torvane::Scripts {

// A start pose of a test car: its centre of mass and heading.
struct SpawnPoint {
    Vector3 position;
    Quaternion rotation = Quaternion::Identity();
};

using KeyReader = std::function<bool()>;

// Key states to car input: the controller's throttle and steering at the physics step.
UserInput BuildKeyInput(DigitalInputController& controller, bool left, bool brake, bool right, bool throttle, float deltaTime);

// Two mock cars side by side, one on W, A, S, D and one on the arrows. Only each car's own
// suspension touches the ground: the cars pass through each other and through walls.
class CarTest {
public:
    class CarMock {
    public:
        CarMock(KeyReader a, KeyReader s, KeyReader d, KeyReader w, std::unique_ptr<CarPhysics> carLogicCache,
                DigitalInputController inputController);
        void Sample();
        void Step(float deltaTime);
        CarPhysics& Car() { return *_carLogicCache; }

    private:
        std::unique_ptr<CarPhysics> _carLogicCache;
        DigitalInputController _inputController;
        KeyReader _a, _s, _d, _w;
        bool _valuea = false, _values = false, _valued = false, _valuew = false;
    };

    CarTemplate _carTemplate;
    SpawnPoint _spawnPointA;
    SpawnPoint _spawnPointB;
    platform::engine::AnimationCurve _inputTimeToInputValue = platform::engine::AnimationCurve::Linear(-1.0f, -1.0f, 1.0f, 1.0f);
    float _singleInputMaxTime = 1.0f;
    float _bothInputMaxTime = 1.5f;
    float _noInputMaxTime = 0.6f;

    // held answers whether a key ("A", "Left", ...) is down.
    void Start(platform::engine::PhysicsScene& scene, std::function<bool(const char*)> held);
    void Update();
    void FixedUpdate(float fixedDeltaTime);
    CarMock* Car1() { return _carMock1.get(); }
    CarMock* Car2() { return _carMock2.get(); }

private:
    std::unique_ptr<CarMock> _carMock1;
    std::unique_ptr<CarMock> _carMock2;
};

// One mock car on W, A, S, D with a time-scale factor, the continuous-collision probe against
// the track layer and the race car's static-collision response.
class CarTest1 {
public:
    static constexpr int kTrackLayer = 12;

    CarTemplate _carTemplate;
    SpawnPoint _spawnPoint;
    float _deltaTimeFactor = 1.0f;
    platform::engine::AnimationCurve _inputTimeToInputValue = platform::engine::AnimationCurve::Linear(-1.0f, -1.0f, 1.0f, 1.0f);
    float _singleInputMaxTime = 1.0f;
    float _bothInputMaxTime = 1.5f;
    float _noInputMaxTime = 0.6f;

    void Start(platform::engine::PhysicsScene& scene, std::function<bool(const char*)> held);
    void Update();
    void FixedUpdate(float fixedDeltaTime);
    CarPhysics* Car() { return _carLogic.get(); }

    // The offset that puts a car moving from p0 to pf 0.25 m back along its path from the
    // nearest track hit; zero without a hit.
    Vector3 ContinuousCollision(Vector3 p0, Vector3 pf);

private:
    platform::engine::PhysicsScene* _scene = nullptr;
    std::function<bool(const char*)> _held;
    std::unique_ptr<CarPhysics> _carLogic;
    std::unique_ptr<DigitalInputController> _inputController;
    bool _a = false, _s = false, _d = false, _w = false;
    std::array<platform::engine::RaycastHit, 4> _continousCollisionHits{};
};

}  // namespace torvane::Scripts
