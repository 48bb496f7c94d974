/*
 * Passes each call to the handler given at construction, either the bot or the arcade one. Both
 * references are tried and an empty one is skipped, so a default RaceDriver does nothing.
 */
#include "race/RaceDriver.h"

#include "driving/bots/ArcadeBotHandler.h"
#include "driving/bots/StateMachineBotHandler.h"

namespace torvane {

RaceDriver::RaceDriver(StateMachineBotHandler* bot) : _bot(bot) {}

RaceDriver::RaceDriver(ArcadeBotHandler* arcade) : _arcade(arcade) {}

void RaceDriver::Enable(int delay) const {
    if (auto* bot = _bot.Get()) {
        bot->Enabled = true;
        bot->Delay = delay;
    }
    if (auto* arcade = _arcade.Get()) {
        arcade->Enabled = true;
        arcade->Delay = delay;
    }
}

// Delay keeps its value here, and the next Enable overwrites it.
void RaceDriver::Disable() const {
    if (auto* bot = _bot.Get()) bot->Enabled = false;
    if (auto* arcade = _arcade.Get()) arcade->Enabled = false;
}

void RaceDriver::UpdateLocalPlayerPoint(float progression, float localPlayerProgression) const {
    if (auto* bot = _bot.Get()) bot->UpdateLocalPlayerPoint(progression, localPlayerProgression);
    if (auto* arcade = _arcade.Get()) arcade->UpdateLocalPlayerPoint(progression, localPlayerProgression);
}

}  // namespace torvane
