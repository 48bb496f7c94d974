/*
 * Drives each energy reward rule over a scripted race record and checks what it pays, when it pays
 * and which events it raises. RuleRun feeds a record to one rule: each step updates the rule, then
 * collects its payment, while the subscribed handlers log entries and exits. Drift and braking pay
 * when the action ends, slipstreaming pays during it and again at its end, the over-time rule pays
 * by rank on every step, and overtaking pays once a better place has been held. The last test runs
 * the rules together through the calculator.
 */
#include <gtest/gtest.h>

#include <vector>

#include "driving/energy/EnergyRewardBreaking.h"
#include "driving/energy/EnergyRewardCalculator.h"
#include "driving/energy/EnergyRewardDrift.h"
#include "driving/energy/EnergyRewardOverTime.h"
#include "driving/energy/EnergyRewardOvertake.h"
#include "driving/energy/EnergyRewardSlipstreaming.h"
#include "simulation/car/RaceCarState.h"
#include "support/LogCapture.h"

namespace torvane {
namespace {

constexpr float Step = 0.02f;
constexpr float Rate = 0.5f;

// Every position has its own value in both tables, so an amount paid shows which entry was used.
// The tables start at rank 1: an overtake into rank 2 pays 0.3.
std::shared_ptr<GameData::AbilityConfig> Config() {
    auto config = std::make_shared<GameData::AbilityConfig>();
    config->_enabled = true;
    config->_chargePerSecondPerPosition = {0.01f, 0.02f, 0.03f, 0.04f};
    config->_chargePerSecondOfDrift = Rate;
    config->_chargePerSecondOfBrake = Rate;
    config->_chargePerSecondOfSlipstreaming = Rate;
    config->_chargePerOvertake = {0.4f, 0.3f, 0.2f, 0.1f};
    return config;
}

// Steps a rule over a scripted race record and keeps what it hands over each step and the
// events it raises.
struct RuleRun {
    // The handlers capture this, so a RuleRun must stay where it was built, and the rule must
    // outlive it because it is held by reference.
    explicit RuleRun(IEnergyReward& rule) : rule(rule) {
        rule.EnteredRewardCondition().Subscribe([this](IEnergyReward&, bool, bool) { ++entered; });
        rule.ExitedRewardCondition().Subscribe([this](IEnergyReward& source, bool valid) {
            exits.push_back(valid);
            // The total is read while the event is being raised, so it shows what a listener sees
            // at that moment, whatever the rule does with it afterwards.
            totalsAtExit.push_back(source.GetTotalEnergyGenerated());
        });
    }

    float Steps(int count) {
        float sum = 0.0f;
        for (int i = 0; i < count; ++i) sum += Step1();
        return sum;
    }
    float Step1() {
        rule.Update(Step, record);
        // Collect follows Update so that the payment belongs to the step just simulated.
        const float paid = rule.Collect();
        payments.push_back(paid);
        return paid;
    }

    IEnergyReward& rule;
    RaceCarState record;
    std::vector<float> payments;
    int entered = 0;
    std::vector<bool> exits;
    std::vector<float> totalsAtExit;
};

TEST(EnergyRewardDrift, PaysTheDriftPastItsDelayWhenTheDriftEnds) {
    EnergyRewardDrift drift(Rate);
    RuleRun run(drift);
    // A negative speed is a slide to the other side and counts just the same, since only the
    // magnitude matters.
    run.record.state->LateralSpeed = -6.0f;
    EXPECT_EQ(run.Steps(50), 0.0f);
    EXPECT_EQ(run.entered, 1);
    // 5 no longer counts as drifting, so this step ends the drift. It lasted 50 steps, 1 s, of
    // which the first 0.05 s is not paid: 0.95 * 0.5 = 0.475.
    run.record.state->LateralSpeed = 5.0f;
    EXPECT_NEAR(run.Step1(), 0.95f * Rate, 1e-5f);
    EXPECT_EQ(run.exits, std::vector<bool>{true});
    EXPECT_EQ(drift.GetLocalizationKey(), "nitro_bar.drift");
}

TEST(EnergyRewardDrift, CollisionLosesTheDriftAndLocksTrackingOutForASecond) {
    EnergyRewardDrift drift(Rate);
    RuleRun run(drift);
    run.record.state->LateralSpeed = 8.0f;
    run.Steps(20);
    run.record.collided = true;
    EXPECT_EQ(run.Step1(), 0.0f);
    EXPECT_EQ(run.exits, std::vector<bool>{false});
    run.record.collided = false;
    // Still drifting: the lock-out holds for 1 s, then a new tracking starts and pays at its end.
    run.Steps(49);
    // 49 steps are 0.98 s, just inside the lock-out; two more make 1.02 s and let tracking start
    // again.
    EXPECT_FALSE(drift.Tracking());
    run.Steps(2);
    EXPECT_TRUE(drift.Tracking());
    run.Steps(10);
    run.record.state->LateralSpeed = 0.0f;
    EXPECT_GT(run.Step1(), 0.0f);
    EXPECT_EQ(run.exits, (std::vector<bool>{false, true}));
}

TEST(EnergyRewardBreaking, CountsOnlyAboveTwoMetresPerSecond) {
    struct Case {
        float speed;
        float brake;
        bool tracks;
    };
    // The speed limit is strict, so exactly 2.0 does not count, while any brake intensity above 0
    // does. Each case gets a fresh rule so that no tracking carries over.
    for (const auto& c : {Case{2.0f, 1.0f, false}, Case{2.1f, 1e-6f, true}, Case{2.1f, 0.0f, false}, Case{30.0f, 0.5f, true}}) {
        EnergyRewardBreaking brake(Rate);
        RuleRun run(brake);
        run.record.state->Velocity = {0.0f, 0.0f, c.speed};
        run.record.state->BreakIntensity = c.brake;
        run.Step1();
        EXPECT_EQ(brake.Tracking(), c.tracks) << c.speed << " " << c.brake;
    }
}

TEST(EnergyRewardBreaking, PaysOnExitPastItsDelayAndNothingAfterACollision) {
    EnergyRewardBreaking brake(Rate);
    RuleRun run(brake);
    run.record.state->Velocity = {0.0f, 0.0f, 20.0f};
    run.record.state->BreakIntensity = 1.0f;
    EXPECT_EQ(run.Steps(50), 0.0f);
    run.record.state->BreakIntensity = 0.0f;
    // Braking leaves its first 0.25 s unpaid: 1 s gives 0.75 * 0.5 = 0.375.
    EXPECT_NEAR(run.Step1(), 0.75f * Rate, 1e-5f);

    run.record.state->BreakIntensity = 1.0f;
    // 30 steps are 0.6 s, well past the 0.25 s delay, so it is the collision and not a short
    // braking that makes the payment zero.
    run.Steps(30);
    run.record.collided = true;
    EXPECT_EQ(run.Step1(), 0.0f);
    EXPECT_EQ(run.exits, (std::vector<bool>{true, false}));
}

TEST(EnergyRewardSlipstreaming, PaysEachStepAndTheWholeTotalAgainAtTheEnd) {
    EnergyRewardSlipstreaming slipstream(Rate);
    RuleRun run(slipstream);
    run.record.state->SlipStreamingFactor = 1.0f;
    const float stepByStep = run.Steps(50);
    // The step that crosses the 0.25 s delay pays only its part beyond it: 0.01 s from the 13th
    // step and 37 * 0.02 s from the rest make 0.75 s, or 0.375 of energy.
    EXPECT_NEAR(stepByStep, 0.75f * Rate, 1e-5f);
    // Twelve steps reach 0.24 s, still within the delay.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(run.payments[static_cast<std::size_t>(i)], 0.0f) << i;
    run.record.state->SlipStreamingFactor = 0.0f;
    // The doubled payout: the accumulated total is paid once more on exit.
    EXPECT_NEAR(run.Step1(), 0.75f * Rate, 1e-5f);
    EXPECT_NEAR(run.totalsAtExit.at(0), 0.75f * Rate, 1e-5f);
}

TEST(EnergyRewardSlipstreaming, ScalesWithTheSlipstreamFactor) {
    EnergyRewardSlipstreaming slipstream(Rate);
    RuleRun run(slipstream);
    run.record.state->SlipStreamingFactor = 0.5f;
    // The factor scales the payment but not the delay: 0.5 * 0.75 * 0.5 = 0.1875.
    EXPECT_NEAR(run.Steps(50), 0.5f * 0.75f * Rate, 1e-5f);
}

TEST(EnergyRewardOverTime, ChargesByRacePositionEveryStep) {
    EnergyRewardOverTime overTime(Config());
    RuleRun run(overTime);
    for (int rank = 1; rank <= 4; ++rank) {
        run.record.rank = rank;
        // Rank 1 gets 0.02 * 0.01 = 0.0002 per step and rank 4 gets 0.0008, with no delay before
        // the first payment.
        EXPECT_FLOAT_EQ(run.Step1(), Step * 0.01f * static_cast<float>(rank)) << rank;
    }
}

TEST(EnergyRewardOverTime, RanksOutsideTheTableChargeNothing) {
    testing::LogCapture log;
    EnergyRewardOverTime overTime(Config());
    RuleRun run(overTime);
    for (int rank : {0, 5, -3, 1000}) {
        run.record.rank = rank;
        EXPECT_EQ(run.Step1(), 0.0f) << rank;
    }
    // Four bad ranks give a single warning; one per step would flood the log during a race.
    EXPECT_EQ(log.Warnings().size(), 1u);
}

// Holds the rule in a base class of its own so that OvertakeRun can list it before RuleRun. Bases
// are built in that order, so the rule exists by the time RuleRun subscribes to its events.
struct OvertakeRule {
    EnergyRewardOvertake overtake{Config()};
};

struct OvertakeRun : OvertakeRule, RuleRun {
    OvertakeRun() : RuleRun(overtake) {}
    // Steps with the rank until the time passes; returns what was paid.
    float Hold(int rank, float seconds) {
        // Adding 0.5 rounds to the nearest step count; plain truncation would lose a step whenever
        // the float quotient falls just short. 0.3 s gives 15 steps.
        record.rank = rank;
        return Steps(static_cast<int>(seconds / Step + 0.5f));
    }
};

TEST(EnergyRewardOvertake, PaysOnceWhenTheBetterPlaceIsHeldOverHalfASecond) {
    OvertakeRun run;
    // The rule needs a settled place to improve on. Taking up this first one raises no event, as
    // the single entry counted below shows.
    run.Hold(3, 1.0f);
    run.record.rank = 2;
    // 0.5 s held exactly is not enough; the first step beyond it pays rank 2's entry.
    const float untilHalf = run.Steps(25);
    const float next = run.Step1();
    // Adding 25 steps of 0.02 in floats may land on either side of 0.5, so the payment may fall in
    // either part; only the sum is fixed. It is a table entry handed over whole, so it compares
    // exactly.
    EXPECT_EQ(untilHalf + next, 0.3f);
    EXPECT_EQ(run.Hold(2, 2.0f), 0.0f);
    EXPECT_EQ(run.entered, 1);
    EXPECT_EQ(run.exits, std::vector<bool>{true});
}

TEST(EnergyRewardOvertake, PlaceLostWithinHalfASecondPaysNothing) {
    OvertakeRun run;
    run.Hold(3, 1.0f);
    EXPECT_EQ(run.Hold(2, 0.3f), 0.0f);
    EXPECT_EQ(run.Hold(3, 1.0f), 0.0f);
    // A gain still waiting for its half second is not announced: the entered event comes only once
    // the place has been held.
    EXPECT_EQ(run.entered, 0);
}

TEST(EnergyRewardOvertake, PassedAndPassingBackPaysAgain) {
    OvertakeRun run;
    run.Hold(2, 1.0f);
    EXPECT_EQ(run.Hold(1, 1.0f), 0.4f);
    // Losing the place costs nothing, but holding rank 2 for a second makes it the settled place,
    // so regaining rank 1 counts as a new overtake.
    EXPECT_EQ(run.Hold(2, 1.0f), 0.0f);
    EXPECT_EQ(run.Hold(1, 1.0f), 0.4f);
}

TEST(EnergyRewardOvertake, TwoPlacesAtOncePayOneOvertakeOfTheNewPlace) {
    OvertakeRun run;
    run.Hold(4, 1.0f);
    // Only the entry for the new rank is paid, 0.3, not 0.2 + 0.3 for the two places gained.
    EXPECT_EQ(run.Hold(2, 1.0f), 0.3f);
}

TEST(EnergyRewardCalculator, SumsTheRulesAndForwardsAllButTheOverTimeEvents) {
    EnergyRewardCalculator calculator(Config());
    std::vector<std::string> entered;
    calculator.EnteredRewardCondition.Subscribe([&](IEnergyReward& source, bool, bool) { entered.push_back(source.GetLocalizationKey()); });
    RaceCarState record;
    record.rank = 2;
    record.state->SlipStreamingFactor = 1.0f;
    float sum = 0.0f;
    for (int i = 0; i < 50; ++i) sum += calculator.Update(Step, record);
    // Rank 2 over 1 s brings 50 * 0.02 * 0.02 = 0.02 and slipstreaming 0.375, so 0.395 in all. The
    // slipstream never ends here, so its exit payment is not part of the sum.
    EXPECT_NEAR(sum, 50 * Step * 0.02f + 0.75f * Rate, 1e-5f);
    EXPECT_EQ(entered, std::vector<std::string>{"nitro_bar.slipstreaming"});
}

}  // namespace
}  // namespace torvane
