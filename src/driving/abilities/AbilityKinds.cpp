/*
 * Keeps the ability kinds in a short list searched by kind name, and builds the standard set.
 */
#include "driving/abilities/AbilityKinds.h"

#include "driving/abilities/EmpAbility.h"
#include "driving/abilities/NitroAbility.h"
#include "driving/abilities/SpikeAbility.h"

namespace torvane {

AbilityKinds AbilityKinds::Standard() {
    AbilityKinds kinds;
    kinds.Add(std::make_shared<EmpAbility>());
    kinds.Add(std::make_shared<SpikeAbility>());
    kinds.Add(std::make_shared<NitroAbility>());
    return kinds;
}

// Built once at the first call and shared from then on.
const AbilityKinds& AbilityKinds::Default() {
    static const AbilityKinds kinds = Standard();
    return kinds;
}

void AbilityKinds::Add(std::shared_ptr<AAbilityKind> kind) {
    // A kind with a known name replaces the old one in its place, so names stay unique and Find
    // has one match.
    for (auto& known : _kinds) {
        if (known->KindName() == kind->KindName()) {
            known = std::move(kind);
            return;
        }
    }
    _kinds.push_back(std::move(kind));
}

const AAbilityKind* AbilityKinds::Find(std::string_view kindName) const {
    for (const auto& kind : _kinds) {
        if (kind->KindName() == kindName) return kind.get();
    }
    return nullptr;
}

}  // namespace torvane
