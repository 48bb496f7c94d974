/*
 * Declares a race report that holds everything in memory until the race ends and then writes it
 * out.
 */
#pragma once

#include <iosfwd>

#include <nlohmann/json.hpp>

#include "cli/HeadlessRaceReport.h"

namespace torvane {

// A headless race told as one JSON document, written when the race ends.
class HeadlessJsonReport final : public HeadlessRaceReport {
public:
    explicit HeadlessJsonReport(std::ostream& out) : _out(out) {}

    void RaceStarted(const HeadlessRaceStart& start) override;
    void TutorialStep(const std::string& step) override { _tutorialSteps.push_back(step); }
    void PlayerLapped(const HeadlessLap& lap) override;
    void RaceEnded(const HeadlessRaceEnd& end) override;

private:
    // Held by reference, so the stream must outlive the report.
    std::ostream& _out;
    nlohmann::ordered_json _document;
    bool _tutorial = false;
    // Starts as an array, because a default JSON value is null and a race without steps would then
    // not show [].
    nlohmann::ordered_json _tutorialSteps = nlohmann::ordered_json::array();
    nlohmann::ordered_json _playerLaps = nlohmann::ordered_json::array();
};

}  // namespace torvane
