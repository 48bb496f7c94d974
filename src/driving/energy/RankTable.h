#pragma once

#include <string_view>
#include <vector>

namespace torvane {

// A per-position charge table, entry i for race rank i + 1. Rank 0 (not ranked yet) and ranks
// the table does not cover charge nothing; the first such rank is logged once per table user.
class RankTable {
public:
    RankTable(const std::vector<float>& table, std::string_view name) : _table(table), _name(name) {}

    float At(int rank);

private:
    const std::vector<float>& _table;
    std::string_view _name;
    bool _warned = false;
};

}  // namespace torvane
