#pragma once

namespace torvane {

namespace platform::engine {
class Transform;
}

class PlayerPodiumTag;
class PlayerRaceTag;

// The racer badges that live in the 3D world, laid out as the HUD's own badge is: a bar of
// 1.7 x 0.36 m with the place on the left, then the flag and the name, the icons above its
// corners; blue for the player, red for opponents. The badge faces -Z, its centre on the
// object, its parts a hair in front of the bar so that they draw over it.
class WorldTagTemplates {
public:
    static PlayerRaceTag* CreateRaceTag(platform::engine::Transform* parent = nullptr);
    static PlayerPodiumTag* CreatePodiumTag(platform::engine::Transform* parent = nullptr);
};

}  // namespace torvane
