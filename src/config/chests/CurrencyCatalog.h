#pragma once

#include <memory>
#include <string>
#include <vector>

#include "config/IdTable.h"
#include "config/chests/RewardsData.h"
#include "config/items/CurrencyItemData.h"

namespace torvane {

// The authored currency records and currency-reward tables ("Currencies.json"): currencies by
// id, and named rewards whose entries name a currency by its id.
class CurrencyCatalog {
public:
    // Reads the built-in asset; a missing asset, an unknown currency id or a duplicate id is an
    // authoring error.
    static std::shared_ptr<CurrencyCatalog> LoadFromResources(const std::string& path = "Currencies.json");
    static std::shared_ptr<CurrencyCatalog> FromJson(const Json& json);

    const IdTable<CurrencyItemData>& Currencies() const { return _currencies; }
    // None when no reward has that name.
    std::shared_ptr<RewardsData> Reward(const std::string& name) const;
    const std::vector<std::pair<std::string, std::shared_ptr<RewardsData>>>& Rewards() const { return _rewards; }

private:
    IdTable<CurrencyItemData> _currencies;
    std::vector<std::pair<std::string, std::shared_ptr<RewardsData>>> _rewards;
};

}  // namespace torvane
