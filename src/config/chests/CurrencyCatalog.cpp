/*
 * Builds the catalog from one JSON document in two passes: the currency records go into the id
 * table first, then the rewards are resolved against it. The order matters because a reward stores
 * the currency record found in the table and not its id. Either key may be absent, but malformed
 * content ends the load with an exception.
 */
#include "config/chests/CurrencyCatalog.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "config/items/CurrencyItemDataJson.h"
#include "platform/engine/services/Resources.h"

namespace torvane {

std::shared_ptr<CurrencyCatalog> CurrencyCatalog::LoadFromResources(const std::string& path) {
    const auto text = platform::engine::Resources::LoadText(path);
    if (!text) throw std::runtime_error("The built-in resource \"" + path + "\" is missing.");
    return FromJson(Json::parse(*text));
}

std::shared_ptr<CurrencyCatalog> CurrencyCatalog::FromJson(const Json& json) {
    auto catalog = std::make_shared<CurrencyCatalog>();
    std::vector<std::shared_ptr<CurrencyItemData>> currencies;
    if (const auto found = json.find("currencies"); found != json.end()) ReadJsonValue(*found, currencies);
    for (const auto& currency : currencies) {
        // A null entry has no id to be filed under, so it is stopped before the dereference.
        if (!currency) throw NullReferenceException();
        catalog->_currencies.Add(currency->GetUniqueId(), currency);
    }
    const auto rewards = json.find("rewards");
    // Absent and null both mean a catalog with currencies only.
    if (rewards == json.end() || rewards->is_null()) return catalog;
    if (!rewards->is_array()) throw std::invalid_argument("\"rewards\" is not an array");
    for (const auto& entry : *rewards) {
        std::string name;
        ReadJsonValue(entry.at("name"), name);
        std::vector<RewardsData::Info::Reward> amounts;
        // at() throws on a missing key, so every entry needs a name and the nested "reward" and
        // "rewards", and every amount needs both its fields.
        for (const auto& amount : entry.at("reward").at("rewards")) {
            UniqueId currency;
            ReadJsonValue(amount.at("currency"), currency);
            std::int32_t value = 0;
            ReadJsonValue(amount.at("amount"), value);
            amounts.push_back({catalog->_currencies.At(currency), value});
        }
        auto data = std::make_shared<RewardsData>();
        // Building Info from the whole list also fills the map that lookup and Apply use.
        data->Reward() = RewardsData::Info(std::move(amounts));
        catalog->_rewards.emplace_back(std::move(name), std::move(data));
    }
    return catalog;
}

// Searches in file order, so of two rewards with one name the first is returned.
std::shared_ptr<RewardsData> CurrencyCatalog::Reward(const std::string& name) const {
    for (const auto& [rewardName, reward] : _rewards) {
        if (rewardName == name) return reward;
    }
    return nullptr;
}

}  // namespace torvane
