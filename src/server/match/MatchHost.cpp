/*
 * Races are made from match requests here and run on one gameplay server, which owns them; the
 * class keeps only weak references in _matches. CreateMatch turns seats into profiles and wraps
 * the requester's callbacks, then the gameplay server calls the factory given in the constructor,
 * which builds the per-match server and notes it in _matches. Update and the fixed step pass
 * straight through to the gameplay server, and the fixed step also sweeps out matches that are
 * gone. Stop ends the server and may be called more than once.
 */
#include "server/match/MatchHost.h"

#include "foundation/core/Logger.h"
#include "net/netlib/NetLibServer.h"
#include "platform/engine/core/Time.h"

namespace torvane {

MatchHost::MatchHost(std::shared_ptr<const ConfigDatabase> configDatabase, GameplayServerSettings settings)
    : _configDatabase(std::move(configDatabase)) {
    // The transport admits every seat of every match the process can host.
    _server = std::make_unique<GameplayServer>(
        std::make_shared<NetLibServer>(MaxMatches * SeatsPerMatch),
        [this](const UniqueId& matchId, std::shared_ptr<const TrackData> track, const std::vector<std::shared_ptr<MatchProfile>>& profiles,
               const MatchConfig& config, std::shared_ptr<ILayerAssigner> layers, std::shared_ptr<const ConfigDatabase> database) {
            auto match =
                std::make_shared<RaceMatchServer>(matchId, std::move(track), profiles, config, std::move(layers), std::move(database));
            // Stored as a weak reference, so this map does not prolong a match; the returned
            // pointer is what keeps it alive.
            _matches[matchId] = match;
            return match;
        },
        std::move(settings));
}

MatchHost::~MatchHost() { Stop(); }

bool MatchHost::Initialize(int port, std::string& error) {
    _server->Initialize(port);
    // A failed listen shows as a port of zero or less, which becomes the error text.
    if (_server->Port() <= 0) {
        error = "the gameplay server could not listen on port " + std::to_string(port);
        return false;
    }
    return true;
}

std::shared_ptr<MatchProfile> MatchHost::ProfileOf(const MatchSeat& seat) {
    auto profile = std::make_shared<MatchProfile>();
    profile->PublicId = seat.PublicId;
    profile->PlayerName = seat.PlayerName;
    profile->SelectedDeck = seat.SelectedDeck;
    profile->IsBot = seat.IsBot;
    profile->FlagId = seat.FlagId;
    profile->ProfileImageId = seat.ProfileImageId;
    profile->Trophies = seat.Trophies;
    profile->BotDifficulty = seat.BotDifficulty;
    for (const MatchSeatDeck& seatDeck : seat.Decks) {
        MatchProfile::Deck deck;
        // The entries point at the deck's own parts, so they must be filled before the deck is
        // moved into the profile.
        const auto parts = deck.Parts();
        for (std::size_t slot = 0; slot < MatchSeatDeck::SlotCount; ++slot) {
            parts[slot]->Id = seatDeck.ItemIds[slot];
            for (const auto& [part, level] : seatDeck.PartLevels[slot]) parts[slot]->Metadata.PartLevels.emplace_back(part, level);
        }
        deck.Abilities = seatDeck.Abilities;
        deck.Power = seatDeck.Power;
        profile->Decks.push_back(std::move(deck));
    }
    return profile;
}

MatchCreation MatchHost::CreateMatch(MatchRequest request) {
    // Tested before the capacity, so a repeated id is reported as a duplicate even when all 12
    // matches are taken.
    if (_server->ActiveMatches().contains(request.MatchId)) return MatchCreation::DuplicateMatchId;
    if (_server->ActiveMatches().size() >= MaxMatches || !request.Track) return MatchCreation::NoRoom;
    std::vector<std::shared_ptr<MatchProfile>> profiles;
    for (const MatchSeat& seat : request.Seats) profiles.push_back(ProfileOf(seat));
    const UniqueId matchId = request.MatchId;
    auto willStart = [started = std::move(request.MatchWillStart)](const RaceStartState& state) {
        if (!started) return;
        MatchStartRecord record;
        record.MatchId = state.matchId;
        record.TourId = state.tour;
        for (const PlayerStartState& player : state.players) record.Players.push_back({player.publicId, player.isBot});
        started(record);
    };
    // The per-match server is gone by the time the end is handed on; whether it aborted is read as it ends.
    auto aborted = std::make_shared<bool>(false);
    auto ended = [ended = std::move(request.MatchEnded), aborted](const RaceEndState& state) {
        if (!ended) return;
        MatchEndRecord record;
        record.MatchId = state.matchId;
        record.TourId = state.tour;
        record.Aborted = *aborted;
        for (const PlayerEndState& player : state.players) {
            // A player without lap times is recorded with an empty list.
            record.Players.push_back({player.publicId, player.rank, player.isBot, player.lapTimes.value_or(std::vector<float>())});
        }
        ended(record);
    };
    bool created = false;
    try {
        created = _server->CreateMatch(matchId, request.Track, std::move(profiles), request.Config, _configDatabase, std::move(willStart),
                                       std::move(ended));
    } catch (const std::exception& error) {
        Logger::LogError("[MatchHost] Match {0} could not be created: {1}", matchId, std::string(error.what()));
        // The factory may have noted the match before the failure, so its entry is removed here as
        // well.
        _matches.erase(matchId);
        return MatchCreation::NoRoom;
    }
    if (!created) {
        _matches.erase(matchId);
        return MatchCreation::NoRoom;
    }
    if (const auto match = _matches[matchId].lock()) {
        // The handler holds the match weakly: a shared pointer stored in the match's own event
        // would keep the match alive through itself, and its entry in _matches would not expire.
        // The flag is shared with the end callback above, which reads it when it builds the
        // record.
        match->OnMatchEndedHandler().Subscribe([aborted, weak = std::weak_ptr<RaceMatchServer>(match)](const RaceEndState&) {
            if (const auto live = weak.lock()) *aborted = live->WasAborted();
        });
    }
    return MatchCreation::Created;
}

void MatchHost::Update() { _server->Update(); }

void MatchHost::FixedStep() { FixedStep(platform::engine::Time::fixedDeltaTime()); }

void MatchHost::FixedStep(float deltaTime) {
    _server->FixedStep(deltaTime);
    // Swept after the step, so matches released during it leave the map at once.
    std::erase_if(_matches, [](const auto& entry) { return entry.second.expired(); });
}

std::vector<UniqueId> MatchHost::ActiveMatches() const {
    std::vector<UniqueId> ids;
    for (const auto& [id, match] : _server->ActiveMatches()) ids.push_back(id);
    return ids;
}

void MatchHost::Stop() {
    // The destructor calls Stop too; the flag keeps an explicit Stop from being carried out twice.
    if (_stopped) return;
    _stopped = true;
    _server->Stop();
}

}  // namespace torvane
