/*
 * Turns a race rank into its charge; a rank outside the table yields 0, and only the first such
 * lookup logs a warning.
 */
#include "driving/energy/RankTable.h"

#include "foundation/core/Logger.h"

namespace torvane {

float RankTable::At(int rank) {
    if (rank >= 1 && static_cast<std::size_t>(rank) <= _table.size()) return _table[static_cast<std::size_t>(rank - 1)];
    if (!_warned) {
        _warned = true;
        Logger::LogWarning("[Energy] {0} has {1} entries and no entry for rank {2}; it charges nothing there", _name, _table.size(), rank);
    }
    return 0.0f;
}

}  // namespace torvane
