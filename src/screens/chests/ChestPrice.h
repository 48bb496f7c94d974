#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/text/LocalizationManager.h"
#include "metagame/chests/ChestItem.h"
#include "platform/ui/Sprite.h"

namespace torvane::screens {

// Gems that open a chest with that many seconds left: rounded up, in single precision as the
// server's own rule; none when the configuration gives no rate.
inline std::int32_t GemPrice(double seconds, float secondsPerHard) {
    if (!(secondsPerHard > 0.0f) || !(seconds > 0.0)) return 0;
    return static_cast<std::int32_t>(std::ceil(static_cast<float>(seconds) / secondsPerHard));
}

// The picture named by a record; null for an empty name or one the atlas lacks.
inline std::shared_ptr<const platform::ui::Sprite> SpriteNamed(const std::string& name) {
    return name.empty() ? nullptr : platform::ui::Sprites::Find(name);
}

// A chest's opened picture, else its closed one.
inline std::shared_ptr<const platform::ui::Sprite> OpenedChestSprite(const ChestData& data) {
    auto opened = SpriteNamed(data.IconOpenned());
    return opened ? opened : SpriteNamed(data.Icon());
}

// The chest's title over its tour, as the chest screens head it.
inline std::string ChestTitle(const ChestData::Item& chest, std::string_view tourKey) {
    auto* strings = Oxbel::Modules::LocalizationManager::Instance();
    const std::string tour = strings ? strings->GetLocalizedString(tourKey, chest.Tour + 1) : std::string(tourKey);
    return chest.Title() + "\n" + tour;
}

}  // namespace torvane::screens
