/*
 * Checks a loaded game-data record and stops with an error at the first value that breaks a rule.
 * Validate goes through the hard currency rate, then the game modes, then the rarities, and hands
 * a mode's slipstream settings to ValidateSlipStreaming when it has them. Both build the dotted
 * path the error names, such as modes.Versus.slipStreaming.lifeTime.
 */
#include "config/game/GameData.h"

#include "config/loading/ConfigCheck.h"

namespace torvane {

namespace {

void ValidateSlipStreaming(const GameData::SlipStreamingConfig& slipStreaming, const std::string& field) {
    // A disabled trail may hold any values, even the default life of 0 that the next check would
    // refuse.
    if (!slipStreaming.Enabled()) return;
    ConfigCheck::Positive(slipStreaming.LifeTime(), field + ".lifeTime");
    ConfigCheck::NotNegative(slipStreaming.MinWidth(), field + ".minWidth");
    if (slipStreaming.MaxWidth() < slipStreaming.MinWidth()) ConfigCheck::Fail(field + ".maxWidth", "must not be below minWidth");
    const std::string why = "the bonus is added to 1: 0.12 makes a following car 12 % faster";
    ConfigCheck::NotNegative(slipStreaming.MinBonus(), field + ".minBonus");
    ConfigCheck::Below(slipStreaming.MinBonus(), 1.0f, field + ".minBonus", why);
    ConfigCheck::NotNegative(slipStreaming.Bonus(), field + ".bonus");
    ConfigCheck::Below(slipStreaming.Bonus(), 1.0f, field + ".bonus", why);
}

}  // namespace

void GameData::GameConfig::Validate() const {
    ConfigCheck::Positive(_global.SecondsPerHard(), "global.secondsPerHard");
    // Walks the names of the enumeration, not the entries of the file, so a mode added to
    // EnumNames becomes required in the file.
    for (const auto& [mode, name] : EnumNames<GameMode>::Members) {
        const std::string field = "modes." + std::string(name);
        const GameModeInfo* info = _modes.Find(mode);
        // Fail must not return here, since info is dereferenced next.
        if (!info) ConfigCheck::Fail(field, "every game mode must be listed");
        ConfigCheck::AtLeast(info->Laps(), 1, field + ".laps");
        // The reward line of a versus race runs from the last seat to the first.
        ConfigCheck::AtLeast(info->MaxPlayers(), mode == GameMode::Versus ? 2 : 1, field + ".maxPlayers");
        if (info->GetSlipStreamingConfig()) ValidateSlipStreaming(*info->GetSlipStreamingConfig(), field + ".slipStreaming");
    }
    for (const auto& [rarity, name] : EnumNames<ItemData::Rarity>::Members) {
        const std::string field = "rarity." + std::string(name);
        const RarityItem* item = _rarity.Find(rarity);
        if (!item) ConfigCheck::Fail(field, "every rarity must be listed");
        ConfigCheck::AtLeast(item->InitialLevel(), 0, field + ".initialLevel");
    }
}

}  // namespace torvane
