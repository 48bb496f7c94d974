/*
 * Holds the fixed ids of the tutorial matches, their tracks and the coach's car. Each is parsed
 * when its accessor is first called and then returned by reference for the rest of the program, so
 * static objects in other source files can ask for one without depending on initialisation order.
 */
#include "race/TutorialConstants.h"

namespace torvane {

const UniqueId& TutorialConstants::FirstRaceTutorialMatchId() {
    static const UniqueId id = UniqueId::Parse("be2e33e4-1481-4407-8111-00f44646f08d");
    return id;
}

const UniqueId& TutorialConstants::SecondRaceTutorialMatchId() {
    static const UniqueId id = UniqueId::Parse("76ae6070-1ea0-4556-8fe6-d657bbc0ede9");
    return id;
}

const UniqueId& TutorialConstants::ThirdRaceTutorialMatchId() {
    static const UniqueId id = UniqueId::Parse("53667a83-678d-481b-a3e9-2cdb66b09f2f");
    return id;
}

const UniqueId& TutorialConstants::FirstRaceTutorialTrackId() {
    static const UniqueId id = UniqueId::Parse("fd6089ce-4d2d-2cb4-28f3-44821cba1ecb");
    return id;
}

const UniqueId& TutorialConstants::SecondRaceTutorialTrackId() {
    static const UniqueId id = UniqueId::Parse("884d2660-5c4d-4524-99e0-66cc30f4f0f1");
    return id;
}

const UniqueId& TutorialConstants::CoachCarId() {
    static const UniqueId id = UniqueId::Parse("a95ac27a-e2cc-2411-caf8-c1888ce897f2");
    return id;
}

}  // namespace torvane
