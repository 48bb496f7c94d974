#pragma once

namespace torvane {

class GameCameraController;

// What the versus HUD is set up with.
struct HudVersusModel {
    bool Online = false;
    int Position = 1;
    GameCameraController* CameraController = nullptr;
};

}  // namespace torvane
