#pragma once

namespace torvane {

// The tutorial scripts' component types for track scene templates. Their fields name trigger
// zones by object path from the template's root, each an object with a ColliderEventTrigger:
// "Tutorial" {"speedCollider", "curveCollider": [paths in driving order], "controllerCollider",
// "brakeTipGameCollider", "nowRaceCoachCollider"} and "SecondRaceTutorial" {"brakeCollider",
// "nitroCollider", "brakeTipGameCollider"}. Every field is optional; a path that names no such
// object throws std::invalid_argument, which the template logs.
class TutorialComponents {
public:
    static void Register();
};

}  // namespace torvane
