#pragma once

#include <functional>

#include "foundation/core/UniqueId.h"

namespace torvane::screens {

// The states the garage screens lead to, whose parameters the client shell owns: the shell
// hands them over when it makes a screen. An unset way leads nowhere.
struct GarageNavigation {
    std::function<void()> Home;
    // The decks screen of that deck.
    std::function<void(int deck)> Workshop;
    // The cards screen of that card's kind, for that deck.
    std::function<void(UniqueId cardId, int deck)> Cards;
};

}  // namespace torvane::screens
