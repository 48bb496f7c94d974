#include <gtest/gtest.h>

#include "presentation/cameras/GameCameraController.h"
#include "presentation/cameras/ICamera.h"
#include "race/VersusGameController.h"
#include "simulation/car/ICar.h"
#include "support/RaceControllerRig.h"

namespace torvane {
namespace {

// A client's screens whose race scene holds the real camera switcher.
class CameraScreens final : public IRaceScreens {
public:
    std::shared_ptr<IGameCameraController> CameraController() override {
        if (!_switcher) {
            GameCameraController* switcher = GameCameraController::CreateRig();
            // The scene owns the component; the race holds it through a handle that owns nothing.
            _switcher = std::shared_ptr<GameCameraController>(switcher, [](GameCameraController*) {});
        }
        return _switcher;
    }
    GameCameraController& Switcher() { return static_cast<GameCameraController&>(*CameraController()); }

private:
    std::shared_ptr<GameCameraController> _switcher;
};

class RaceCameraTest : public testing::RaceControllerTest {};

TEST_F(RaceCameraTest, TheRaceBindsTheCamerasToTheLocalCarWhenItIsSpawned) {
    auto screens = std::make_shared<CameraScreens>();
    CreateClientRace(1, screens);
    AddLocalPlayer(1, 0);
    RunFor(0.1);
    GameCameraController& switcher = screens->Switcher();
    switcher.SetActiveCamera(GameplayCameraType::BehindLow);
    // The look-ahead point glides in from the origin: let it settle.
    RunFor(3.0);
    ICar* car = race->LocalPlayerCar();
    ASSERT_NE(car, nullptr);
    const platform::engine::Transform& camera = *switcher.GetActiveCamera()->transform();
    // The low chase camera's row: 4.28 m from the car on the ground plane, 1.98 m above it,
    // aiming at it (its yaw follows its own aim, which the look-ahead point on the centre line
    // pulls off the heading of a car on an outer grid slot).
    const Vector3 offset = camera.position() - car->transform()->position();
    EXPECT_NEAR(Vector2(offset.x, offset.z).Magnitude(), 4.28f, 0.05f);
    EXPECT_NEAR(offset.y, 1.98f, 0.05f);
    EXPECT_GT(Vector3::Dot(camera.forward(), -offset.Normalized()), 0.8f);
    const platform::engine::Transform* listener = race->transform()->Find("AudioListener");
    ASSERT_NE(listener, nullptr) << "the race's listener lives with the race";
    EXPECT_LT(Vector3::Distance(listener->position(), car->transform()->position()), 0.01f) << "and rides with the car";
}

}  // namespace
}  // namespace torvane
