/*
 * Takes a logged-in player from choosing a tour to the end of a race. FindAndRace settles on a
 * tour, asks the match provider for a versus match, waits for the push that ends the search, and
 * hands the pushed host, port and match id to RunOnlineRace. Its waits poll: they step Frame()
 * until the awaited value shows up or a steady-clock deadline passes. Outcome starts with code 1,
 * so every early return already reports failure, and only the race's own return code replaces it.
 */
#include "cli/OnlineLogin.h"

#include <algorithm>
#include <chrono>
#include <ostream>
#include <thread>
#include <vector>

#include "cli/OnlineRace.h"
#include "config/database/ConfigDatabase.h"
#include "config/game/GameMode.h"
#include "config/tours/TourData.h"
#include "match/MetagameLogin.h"
#include "metagame/responses/MatchResponse.h"
#include "platform/engine/core/MainLoop.h"

namespace torvane {

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kFrame = 0.02;
// The cancel of a search that timed out is only a courtesy to the server; it is not waited for long.
constexpr auto kCancelLimit = std::chrono::seconds(2);

// Shows Tour() plus one, so a tour whose Tour() is 0 prints as "tour 1". The tour must have a
// Config(); both ways of choosing one in FindAndRace check that first.
std::string TourName(const TourData& tour) {
    return "tour " + std::to_string(tour.Config()->Tour() + 1) + " (" + tour.GetUniqueId().ToString() + ")";
}

}  // namespace

OnlineLogin::OnlineLogin(Settings settings, std::shared_ptr<const ConfigDatabase> config)
    : _settings(std::move(settings)), _config(std::move(config)) {}

// Tours without a configuration are dropped first, because both the sort and the fee test read it.
// The result is the first in order, not the cheapest: with 120 coins and fees of 200, 100 and 50,
// the tour with fee 100 is returned.
std::shared_ptr<const TourData> OnlineLogin::FirstPayableTour(const ConfigDatabase& config, std::int32_t coins) {
    std::vector<std::shared_ptr<const TourData>> tours;
    for (const auto& [id, tour] : config.Tours()) {
        if (tour && tour->Config()) tours.push_back(tour);
    }
    std::stable_sort(tours.begin(), tours.end(), [](const auto& a, const auto& b) { return a->Config()->Tour() < b->Config()->Tour(); });
    const auto payable =
        std::find_if(tours.begin(), tours.end(), [coins](const auto& tour) { return tour->Config()->EntryFee() <= coins; });
    return payable == tours.end() ? nullptr : *payable;
}

// The engine steps 0.02 s whatever the pacing. The 20 ms sleep matches that step; the 1 ms sleep
// lets engine time run up to twenty times faster than the wall clock, which still governs the
// search deadlines.
void OnlineLogin::Frame() const {
    if (_settings.eachFrame) _settings.eachFrame();
    platform::engine::MainLoop::RunFrame(kFrame);
    std::this_thread::sleep_for(std::chrono::milliseconds(_settings.realTime ? 20 : 1));
}

OnlineLogin::Outcome OnlineLogin::FindAndRace(MetagameSession& session, std::ostream& out, std::ostream& err) const {
    Outcome outcome;
    PrivateProfile& profile = *session.profile;
    std::shared_ptr<const TourData> tour;
    // A tour named in the settings is not compared with the player's coins here, so a fee too high
    // for them shows up as the server's refusal below.
    if (_settings.tour) {
        tour = _config->Tours().Find(*_settings.tour);
        if (!tour || !tour->Config()) {
            err << "torvane: there is no tour " << _settings.tour->ToString() << "; the tours are:";
            for (const auto& [id, known] : _config->Tours()) err << " " << id.ToString();
            err << "\n";
            return outcome;
        }
    } else {
        tour = FirstPayableTour(*_config, profile.SoftCurrency());
        if (!tour) {
            err << "torvane: the player's " << profile.SoftCurrency() << " coins pay no tour's entry fee\n";
            return outcome;
        }
    }
    // From here on the outcome names the tour and its fee even when the search fails.
    outcome.tourId = tour->GetUniqueId();
    outcome.fee = tour->Config()->EntryFee();
    const std::string tourName = TourName(*tour);

    // The callback shares ownership of this slot, so a push arriving after a timed-out return
    // still writes to live memory.
    auto found = std::make_shared<std::optional<MatchResponse>>();
    const auto asked = session.matchProvider->FindMatch(GameMode::Versus, outcome.tourId, profile.SelectedDeckIndex(),
                                                        [found](const MatchResponse& response) {
                                                            // Progress responses are dropped, so a filled slot
                                                            // means the search is over, with a match or without
                                                            // one.
                                                            if (response.Code != MatchResponse::SearchingCode) *found = response;
                                                        });
    // One deadline covers both the server's answer and the push: with 60 s allowed, an answer
    // after 15 s leaves 45 s for the push.
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(_settings.searchSeconds));
    while (!asked.IsCompleted() && Clock::now() < deadline) Frame();
    if (!asked.IsCompleted()) {
        err << "torvane: the metagame server did not answer the search on " << tourName << " within " << _settings.searchSeconds << " s\n";
        return outcome;
    }
    if (const auto& error = asked.Result()) {
        // Both code and text must match; a 403 with another message gets the general refusal line.
        if (error->Code == "403" && error->Msg == "Not enough currency") {
            err << "torvane: the metagame server refused the search on " << tourName << ": the player's " << profile.SoftCurrency()
                << " coins do not pay its entry fee of " << outcome.fee << " (" << error->ToString() << ")\n";
        } else {
            err << "torvane: the metagame server refused the search on " << tourName << ": " << error->ToString() << "\n";
        }
        return outcome;
    }
    out << "Searching for a match on " << tourName << ", entry fee " << outcome.fee << " coins\n";
    while (!*found && session.client->IsConnected() && Clock::now() < deadline) Frame();
    // The slot is tested before the connection, so a match pushed just before a disconnect is
    // still raced.
    if (!*found) {
        if (!session.client->IsConnected()) {
            err << "torvane: the metagame server dropped the connection during the search on " << tourName << "\n";
            return outcome;
        }
        const auto cancel = session.matchProvider->CancelFindMatch();
        const auto cancelDeadline = Clock::now() + kCancelLimit;
        while (!cancel.IsCompleted() && Clock::now() < cancelDeadline) Frame();
        err << "torvane: no match was found on " << tourName << " within " << _settings.searchSeconds << " s\n";
        return outcome;
    }
    const MatchResponse& match = **found;
    if (match.Code != MatchResponse::FoundCode) {
        err << "torvane: no match was found on " << tourName << ": " << (match.Msg.empty() ? "no reason given" : match.Msg) << " ("
            << match.Code << ")\n";
        return outcome;
    }
    UniqueId matchId;
    // TryParse stands last and fills matchId, which is therefore usable only once the whole test
    // has passed. Ports 1 and 65535 are accepted, 0 and 65536 are not.
    if (match.Host.empty() || match.Port < 1 || match.Port > 65535 || !UniqueId::TryParse(match.MatchID, matchId)) {
        err << "torvane: the metagame server's found match is unusable: host \"" << match.Host << "\", port " << match.Port << ", match \""
            << match.MatchID << "\"\n";
        return outcome;
    }
    out << "Found match " << matchId.ToString() << " on the dedicated server at " << match.Host << ":" << match.Port << " with "
        << (match.MatchProfiles ? match.MatchProfiles->size() : 0) << " racers\n";

    OnlineRaceSettings race;
    race.host = match.Host;
    race.port = match.Port;
    race.matchId = matchId;
    race.accessToken = profile.PublicId();
    // The laps are those of the match's tour, which the push names.
    race.tourId = match.TourID == UniqueId() ? outcome.tourId : match.TourID;
    race.profile = session.profile;
    race.json = _settings.json;
    race.seed = _settings.seed;
    race.config = _config;
    race.realTime = _settings.realTime;
    // The race steps its own frames instead of calling Frame(), so it needs the hook too; without
    // it a server in the same process would stand still.
    race.eachFrame = _settings.eachFrame;
    outcome.code = RunOnlineRace(race, out, err);
    return outcome;
}

}  // namespace torvane
