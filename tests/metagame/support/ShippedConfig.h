#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "config/database/ConfigDatabase.h"

namespace torvane::testing {

// The built-in configuration with its built-in files injected, loaded once per test program.
inline const std::shared_ptr<ConfigDatabase>& ShippedConfig() {
    static const std::shared_ptr<ConfigDatabase> config = [] {
        auto loaded = ConfigDatabase::LoadFromResources("ConfigDatabase.json");
        EXPECT_TRUE(loaded->LoadLocal().IsCompletedSuccessfully());
        return loaded;
    }();
    return config;
}

inline const GameData::RarityTable& ShippedRarities() { return ShippedConfig()->GetGameData()->Config()->Rarity(); }

}  // namespace torvane::testing
