/*
 * Gives every game state the same input and tutorial controllers.
 */
#include "cli/HeadlessScreens.h"

namespace torvane {

IRaceScreens::HudControllers HeadlessScreens::GetHud(GameState) { return {nullptr, nullptr, _input, _tutorial}; }

}  // namespace torvane
