/*
 * Forwards the profile's events to the held analytics object, turning each chest into an
 * AnalyticsChest on the way.
 */
#include "services/ProfileAnalytics.h"

#include "metagame/chests/ChestItem.h"

namespace torvane {
namespace {

// The braces fill AnalyticsChest by position, so this order must follow its declaration.
AnalyticsChest Described(const ChestData::Item& chest) { return AnalyticsChest{chest.GetUniqueId(), chest.Data(), chest.Tour}; }

}  // namespace

void ProfileAnalytics::HardCurrencyVar(std::int32_t delta, std::int32_t balanceAfter) { _analytics->HardCurrencyVar(delta, balanceAfter); }

void ProfileAnalytics::SoftCurrencyVar(std::int32_t delta, std::int32_t balanceAfter) { _analytics->SoftCurrencyVar(delta, balanceAfter); }

void ProfileAnalytics::CardsCurrencyVar(const ItemData::BaseItem* item, std::int32_t delta) { _analytics->CardsCurrencyVar(item, delta); }

void ProfileAnalytics::ChestReceived(const ChestData::Item& chest) { _analytics->ChestReceived(Described(chest)); }

void ProfileAnalytics::StartUnlockingChest(const ChestData::Item& chest) { _analytics->StartUnlockingChest(Described(chest)); }

// The reward goes on as a pointer to the caller's own object, so it is valid only as long as the
// caller keeps that object.
void ProfileAnalytics::OpenChest(const ChestData::Item& chest, const Reward& reward, const ConfigDatabase& config) {
    _analytics->OpenChest(Described(chest), &reward, config);
}

}  // namespace torvane
