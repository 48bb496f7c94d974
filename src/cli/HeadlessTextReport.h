#pragma once

#include <iosfwd>

#include "cli/HeadlessRaceReport.h"

namespace torvane {

// A headless race told as lines of text as it happens, ending with the final table and the
// player's rewards.
class HeadlessTextReport final : public HeadlessRaceReport {
public:
    explicit HeadlessTextReport(std::ostream& out) : _out(out) {}

    void RaceStarted(const HeadlessRaceStart& start) override;
    void TutorialStep(const std::string& step) override;
    void PlayerLapped(const HeadlessLap& lap) override;
    void RaceEnded(const HeadlessRaceEnd& end) override;

private:
    std::ostream& _out;
};

}  // namespace torvane
