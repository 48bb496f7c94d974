#pragma once

#include <memory>
#include <string>

#include "net/messages/MatchProfile.h"
#include "race/PlayerDeck.h"

namespace torvane {

class ConfigDatabase;

// The race deck of a match participant's deck: each of the seven items at its own part levels,
// the abilities by id, or the configuration's first three when the deck names none. The client
// and the server both build their cars through this, so that a predicted car drives as the
// server's does. An id the configuration does not hold refuses the deck: null, with the reason
// in error.
std::shared_ptr<const PlayerDeck> BuildRaceDeck(const MatchProfile::Deck& deck, const ConfigDatabase& config, std::string& error);

// The race deck of the profile's selected deck; a selected index outside its decks refuses it.
std::shared_ptr<const PlayerDeck> BuildSelectedRaceDeck(const MatchProfile& profile, const ConfigDatabase& config, std::string& error);

}  // namespace torvane
