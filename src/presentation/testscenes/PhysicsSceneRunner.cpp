/*
 * Runs one named test scene from the command line. The arguments are checked first, then a factory
 * fills the physics scene and returns a function that draws one frame, and the host calls that
 * function until it ends. Key events update a shared set of held keys, which the car scenes read
 * at the start of each frame. The shape scenes queue debug lines of time 0 every frame, draw them,
 * and let the runner expire them afterwards.
 */
#include "presentation/testscenes/PhysicsSceneRunner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/PhysicsScene.h"
#include "platform/render/FrameHost.h"
#include "presentation/testscenes/CarTest.h"
#include "presentation/testscenes/DebugDraw.h"
#include "presentation/testscenes/ShowPenetration.h"
#include "presentation/testscenes/TestSceneView.h"

namespace torvane::Scripts::Debug {

using platform::engine::Color;
using platform::engine::Quaternion;
using platform::engine::Vector3;
namespace render = platform::render;

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr const char* kScenes = "cube, pyramid, polygon, penetration, cars, car";

using SceneFrame = std::function<void(render::Renderer&)>;
using HeldKeys = std::set<std::string, std::less<>>;

// The ground is 1 m thick and centred at -0.5, so its top is at y = 0, and the 3 m wall centred at
// 1.5 stands on it. Both go on the track layer because the single car's collision probe looks at
// that layer alone.
void AddGround(platform::engine::PhysicsScene& physics) {
    auto& ground = physics.CreateBox(Vector3::Zero(), {200.0f, 1.0f, 200.0f});
    ground.SetPose({0.0f, -0.5f, 0.0f}, Quaternion::Identity());
    ground.SetLayer(CarTest1::kTrackLayer);
    auto& wall = physics.CreateBox(Vector3::Zero(), {20.0f, 3.0f, 0.5f});
    wall.SetPose({0.0f, 1.5f, 30.0f}, Quaternion::Identity());
    wall.SetLayer(CarTest1::kTrackLayer);
}

// Repeats the poses and sizes of AddGround by hand; change both together, or the picture no longer
// matches what the cars collide with.
void DrawGround(render::Renderer& renderer, TestSceneView& view) {
    view.DrawBox(renderer, {0.0f, -0.5f, 0.0f}, Quaternion::Identity(), {200.0f, 1.0f, 200.0f}, {0.3f, 0.32f, 0.3f, 1.0f});
    view.DrawBox(renderer, {0.0f, 1.5f, 30.0f}, Quaternion::Identity(), {20.0f, 3.0f, 0.5f}, {0.6f, 0.5f, 0.4f, 1.0f});
}

// The collider's centre is an offset in its own space, so it is rotated before being added to the
// position; otherwise the drawn box would drift from the collider as the car turns.
void DrawCar(render::Renderer& renderer, TestSceneView& view, CarPhysics& car, Color color) {
    const auto& box = car.Body().Collider();
    view.DrawBox(renderer, box.Position() + box.Rotation() * box.Center(), box.Rotation(), box.Size(), color);
}

// Adds the scene's colliders to physics and returns its frame function, or an empty one for an
// unknown name. The returned function may refer to view, physics and held, so all three must
// outlive it.
SceneFrame MakeScene(const std::string& name, platform::engine::PhysicsScene& physics, TestSceneView& view, const HeldKeys& held) {
    // Each drawn frame advances the cars by this fixed step, not by measured time.
    constexpr float kStep = 1.0f / 60.0f;
    // The set's transparent comparison allows a lookup by string_view without building a string
    // for every key and frame.
    const auto isHeld = [&held](const char* key) { return held.contains(std::string_view(key)); };
    if (name == "cars") {
        AddGround(physics);
        // A std::function needs a copyable closure, and the test owns its cars through unique_ptr
        // and cannot be copied, so the closure shares it instead.
        auto test = std::make_shared<CarTest>();
        test->_carTemplate = TestCarTemplate();
        test->_spawnPointA = {{-2.0f, 0.9f, 0.0f}, Quaternion::Identity()};
        test->_spawnPointB = {{2.0f, 0.9f, 0.0f}, Quaternion::Identity()};
        test->Start(physics, isHeld);
        return [&view, test](render::Renderer& renderer) {
            // Sampling before the step lets a key pressed since the last frame act in this one.
            test->Update();
            test->FixedUpdate(kStep);
            DrawGround(renderer, view);
            DrawCar(renderer, view, test->Car1()->Car(), {0.9f, 0.2f, 0.2f, 1.0f});
            DrawCar(renderer, view, test->Car2()->Car(), {0.2f, 0.4f, 0.9f, 1.0f});
        };
    }
    if (name == "car") {
        AddGround(physics);
        auto test = std::make_shared<CarTest1>();
        test->_carTemplate = TestCarTemplate();
        test->_spawnPoint = {{0.0f, 0.9f, 0.0f}, Quaternion::Identity()};
        test->Start(physics, isHeld);
        return [&view, test](render::Renderer& renderer) {
            test->Update();
            test->FixedUpdate(kStep);
            DrawGround(renderer, view);
            DrawCar(renderer, view, *test->Car(), {0.9f, 0.2f, 0.2f, 1.0f});
        };
    }
    if (name == "cube") {
        return [&view](render::Renderer& renderer) {
            // Time 0 lasts a single frame, so the shape is queued again in each one.
            DebugDraw::DrawCube(Color::Green(), 0.0f, Quaternion::Identity(), Vector3::One(), Vector3::Zero());
            DebugDraw::DrawCube(Color::Yellow(), 0.0f, Quaternion::Euler(0.0f, 30.0f, 0.0f), {0.5f, 0.5f, 0.5f}, {3.0f, 0.0f, 0.0f});
            view.DrawLines(renderer);
        };
    }
    if (name == "pyramid") {
        return [&view](render::Renderer& renderer) {
            // Both faces run round in the same direction, as DrawPyramid pairs vertex i with
            // vertex i + 4; reversing one face would cross the joining edges.
            const std::array<Vector3, 8> frustum{Vector3(-2, -1, 1),      Vector3(2, -1, 1),         Vector3(2, 1, 1),
                                                 Vector3(-2, 1, 1),       Vector3(-0.5f, -0.3f, -1), Vector3(0.5f, -0.3f, -1),
                                                 Vector3(0.5f, 0.3f, -1), Vector3(-0.5f, 0.3f, -1)};
            DebugDraw::DrawPyramid(Color::Cyan(), 0.0f, frustum);
            view.DrawLines(renderer);
        };
    }
    if (name == "polygon") {
        return [&view](render::Renderer& renderer) {
            std::array<Vector3, 6> hexagon;
            for (std::size_t i = 0; i < hexagon.size(); ++i) {
                // Steps of 60 degrees: i = 1 gives about (1, 1.73) on the circle of radius 2.
                const float angle = static_cast<float>(i) * 3.14159265f / 3.0f;
                hexagon[i] = Vector3(2.0f * std::cos(angle), 2.0f * std::sin(angle), 0.0f);
            }
            DebugDraw::DrawPolygon(Color::Magenta(), 0.0f, hexagon);
            view.DrawLines(renderer);
        };
    }
    if (name == "penetration") {
        auto& ground = physics.CreateBox(Vector3::Zero(), {6.0f, 1.0f, 6.0f});
        ground.SetPose({0.0f, -0.5f, 0.0f}, Quaternion::Identity());
        auto& car = physics.CreateBox(Vector3::Zero(), {1.0f, 1.0f, 2.0f});
        // The box is 1 m high, so at y = 0.2 its bottom is at -0.3, 0.3 m below the ground's top,
        // and there is a penetration to show.
        car.SetPose({0.0f, 0.2f, 0.0f}, Quaternion::Euler(0.0f, 20.0f, 0.0f));
        auto gizmo = std::make_shared<ShowPenetration>(physics, &car);
        return [&view, &ground, &car, gizmo](render::Renderer& renderer) {
            view.DrawBox(renderer, ground.Position(), ground.Rotation(), ground.Size(), {0.35f, 0.35f, 0.38f, 1.0f});
            view.DrawBox(renderer, car.Position(), car.Rotation(), car.Size(), {0.2f, 0.4f, 0.9f, 1.0f});
            gizmo->OnDrawGizmos();
            // No colour is given, so the boxes stay in the picture while their depth is cleared;
            // lines inside or behind them then remain visible.
            renderer.Clear(std::nullopt, true);
            view.DrawLines(renderer);
        };
    }
    return nullptr;
}

}  // namespace

CarTemplate TestCarTemplate() {
    CarTemplate result;
    // With a height of 1 m the body spans y from 0.3 to 1.3, which puts the wheels at 0.3 level
    // with its underside. They sit slightly inside its edges: 0.9 of 1 m sideways and 1.6 of 2 m
    // lengthwise.
    result.colliderCenter = {0.0f, 0.8f, 0.0f};
    result.colliderSize = {2.0f, 1.0f, 4.0f};
    const auto wheel = [](float x, float z) {
        CarTemplate::Wheel w;
        w.position = {x, 0.3f, z};
        w.damperStrengh = 250000.0f;
        return w;
    };
    result.rearRight = wheel(0.9f, -1.6f);
    result.rearLeft = wheel(-0.9f, -1.6f);
    result.frontRight = wheel(0.9f, 1.6f);
    result.frontLeft = wheel(-0.9f, 1.6f);
    return result;
}

// Returns 2 for wrong arguments or an unknown scene, 1 when the host cannot open, and otherwise
// the host's own result. The arguments are taken by value because parsing removes the ones it has
// used.
int RunPhysicsScene(std::vector<std::string> arguments, std::ostream& out, std::ostream& err) {
    const auto flag = std::find(arguments.begin(), arguments.end(), "--physics-scene");
    if (flag == arguments.end() || std::next(flag) == arguments.end()) {
        err << "torvane: --physics-scene needs a scene name (" << kScenes << ")\n";
        return 2;
    }
    const std::string name = *std::next(flag);
    // Takes out the flag and its value, so that whatever is left after the host's options is truly
    // unexpected. The check above ensures that both elements exist.
    arguments.erase(flag, std::next(flag, 2));
    render::FrameHost::Options options;
    options.title = "Torvane physics scene: " + name;
    std::string error;
    if (!render::FrameHost::TakeOptions(arguments, options, error)) {
        err << "torvane: " << error << "\n" << render::FrameHost::Usage();
        return 2;
    }
    if (!arguments.empty()) {
        err << "torvane: unexpected argument " << arguments.front() << "\n";
        return 2;
    }
    platform::engine::PhysicsScene physics;
    const bool driving = name == "cars" || name == "car";
    TestSceneView view(driving ? Vector3(0.0f, 12.0f, -18.0f) : Vector3(4.0f, 4.0f, -7.0f),
                       driving ? Vector3(0.0f, 0.0f, 8.0f) : Vector3::Zero());
    HeldKeys held;
    // Built before the host opens, so a mistyped name is reported without opening a window first.
    const SceneFrame frame = MakeScene(name, physics, view, held);
    if (!frame) {
        err << "torvane: no physics scene named \"" << name << "\" (" << kScenes << ")\n";
        return 2;
    }
    auto host = render::FrameHost::Open(options, error);
    if (!host) {
        err << "torvane: " << error << "\n";
        return 1;
    }
    // The line list outlives a run, so lines left by earlier drawing are dropped before this one
    // starts, and its own again at the end.
    DebugDraw::Clear();
    const int result = host->Run(
        [&held](const render::InputEvent& event) {
            // A set holds each key once, so repeated key-down events change nothing and a single
            // key-up releases the key.
            if (event.kind == render::InputEvent::Kind::KeyDown) held.insert(event.key);
            if (event.kind == render::InputEvent::Kind::KeyUp) held.erase(event.key);
        },
        [&](render::Renderer& renderer) {
            view.Begin(renderer);
            frame(renderer);
            // Comes after the frame has drawn its lines, since this removes the ones of time 0.
            DebugDraw::Advance(kFrameTime);
        });
    DebugDraw::Clear();
    if (result == 0 && options.screenshot) out << "torvane: wrote " << options.screenshot->string() << "\n";
    return result;
}

}  // namespace torvane::Scripts::Debug
