#pragma once

#include <memory>
#include <string>

#include "config/chests/ChestData.h"
#include "config/chests/ChestDataJson.h"
#include "config/json/JsonMapping.h"
#include "foundation/core/UniqueId.h"

namespace torvane::testing {

// A chest record with an injected config of the given kind and timing, and `rows` reward rows
// whose minimum soft currency is the row number.
inline std::shared_ptr<ChestData> MakeChestData(ChestData::ChestType type, int unlockTime, int maxAccumulated = 1, int unlockPoints = 0,
                                                int rows = 1, UniqueId id = UniqueId::Generate()) {
    auto chest = std::make_shared<ChestData>();
    ReadJsonText(R"({"id":")" + id.ToString() + R"(","titleKey":"chest.title"})", *chest);
    auto config = std::make_shared<ChestData::ChestConfig>();
    config->_type = type;
    config->_unlockTime = unlockTime;
    config->_maxAccumulated = maxAccumulated;
    config->_unlockPoints = unlockPoints;
    for (int i = 0; i < rows; ++i) {
        ChestData::ChestRewards row;
        row._minSoft = i;
        config->_items.push_back(row);
    }
    chest->ReceiveData(config);
    return chest;
}

}  // namespace torvane::testing
