/*
 * Teaches the component registry to build the two tutorial scripts from JSON fields. For each
 * script it registers a reader that turns object paths into trigger zones through the template
 * context. A field that is left out keeps the zone as it was, while one that is present must
 * resolve or the reader throws.
 */
#include "race/tutorial/TutorialComponents.h"

#include <stdexcept>
#include <string>

#include "platform/engine/core/ComponentRegistry.h"
#include "race/tutorial/SecondRaceTutorial.h"
#include "race/tutorial/Tutorial.h"

namespace torvane {

using platform::engine::ComponentRegistry;
using platform::engine::TemplateContext;
using Fields = nlohmann::json;
using Zone = ATutorialScript::Zone;

namespace {

// Tells two failures apart: a value that isn't a string, and a path with no trigger zone at its
// end. The result is therefore never null.
Zone ZoneAt(const TemplateContext& context, const Fields& path) {
    if (!path.is_string()) throw std::invalid_argument("a zone must be an object path");
    auto* zone = context.FindComponent<ColliderEventTrigger>(path.get<std::string>());
    if (zone == nullptr) throw std::invalid_argument("no trigger zone \"" + path.get<std::string>() + "\" in the template");
    return zone;
}

void ReadZone(const Fields& fields, const char* member, const TemplateContext& context, Zone& zone) {
    // Only a missing key counts as left out. A key with a JSON null reaches ZoneAt, isn't a string
    // and throws.
    if (const auto found = fields.find(member); found != fields.end()) zone = ZoneAt(context, *found);
}

}  // namespace

void TutorialComponents::Register() {
    ComponentRegistry::Register<Tutorial>("Tutorial", [](Tutorial& tutorial, const Fields& fields, const TemplateContext& context) {
        ReadZone(fields, "speedCollider", context, tutorial._speedCollider);
        if (const auto found = fields.find("curveCollider"); found != fields.end()) {
            if (!found->is_array()) throw std::invalid_argument("curveCollider must be an array of object paths");
            // The array replaces the list rather than adding to it, and an empty array leaves no
            // curve zones. Order matters, because ShowCurveTip uses its counter as an index: for
            // two paths, the first becomes zone 0 and is the first to be switched off.
            tutorial._curveCollider.clear();
            for (const Fields& path : *found) tutorial._curveCollider.push_back(ZoneAt(context, path));
        }
        ReadZone(fields, "controllerCollider", context, tutorial._controllerCollider);
        ReadZone(fields, "brakeTipGameCollider", context, tutorial._brakeTipGameCollider);
        ReadZone(fields, "nowRaceCoachCollider", context, tutorial._nowRaceCoachCollider);
    });
    ComponentRegistry::Register<SecondRaceTutorial>("SecondRaceTutorial",
                                                    [](SecondRaceTutorial& tutorial, const Fields& fields, const TemplateContext& context) {
                                                        ReadZone(fields, "brakeCollider", context, tutorial._brakeCollider);
                                                        ReadZone(fields, "nitroCollider", context, tutorial._nitroCollider);
                                                        ReadZone(fields, "brakeTipGameCollider", context, tutorial._brakeTipGameCollider);
                                                    });
}

}  // namespace torvane
