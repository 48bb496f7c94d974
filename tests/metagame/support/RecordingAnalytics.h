/*
 * Turns analytics calls into short text lines in one list, so a test can compare both their
 * content and their order with plain strings.
 */
#pragma once

#include <string>
#include <vector>

#include "metagame/profile/IProfileAnalytics.h"

namespace torvane::testing {

// Every analytics call as one line, in order.
class RecordingAnalytics final : public IProfileAnalytics {
public:
    std::vector<std::string> events;

    // The change comes first, then the balance: a delta of -5 with a balance of 35 gives "hard -5
    // 35".
    void HardCurrencyVar(std::int32_t delta, std::int32_t balance) override {
        events.push_back("hard " + std::to_string(delta) + " " + std::to_string(balance));
    }
    void SoftCurrencyVar(std::int32_t delta, std::int32_t balance) override {
        events.push_back("soft " + std::to_string(delta) + " " + std::to_string(balance));
    }
    // A null item is accepted and gets its own wording, so a test can tell it apart.
    void CardsCurrencyVar(const ItemData::BaseItem* item, std::int32_t delta) override {
        events.push_back(std::string(item ? "cards " : "cards of nothing ") + std::to_string(delta));
    }
    void ChestReceived(const ChestData::Item& chest) override { events.push_back("received " + chest.GetUniqueId().ToString()); }
    void StartUnlockingChest(const ChestData::Item& chest) override { events.push_back("unlocking " + chest.GetUniqueId().ToString()); }
    // Only the chest id is kept; the reward and the configuration leave no trace in the line.
    void OpenChest(const ChestData::Item& chest, const Reward&, const ConfigDatabase&) override {
        events.push_back("open " + chest.GetUniqueId().ToString());
    }
};

}  // namespace torvane::testing
