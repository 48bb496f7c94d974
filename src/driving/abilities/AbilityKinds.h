#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "driving/abilities/AAbilityKind.h"

namespace torvane {

// The ability kinds a match knows, by kind name.
class AbilityKinds {
public:
    // EMP, spikes and nitro with their authored defaults and no effect objects.
    static const AbilityKinds& Default();
    static AbilityKinds Standard();

    void Add(std::shared_ptr<AAbilityKind> kind);
    // None for a name no kind carries.
    const AAbilityKind* Find(std::string_view kindName) const;
    const AAbilityKind* Of(const AbilityData& ability) const { return Find(ability.Kind()); }

private:
    std::vector<std::shared_ptr<AAbilityKind>> _kinds;
};

}  // namespace torvane
