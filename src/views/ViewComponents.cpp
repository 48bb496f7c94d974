#include "views/ViewComponents.h"

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/core/ComponentRegistry.h"
#include "views/SafeAreaFitter.h"

namespace torvane::views {

namespace {

using nlohmann::json;

void ReadSide(const json& fields, const char* key, SafeAreaFitter::Side& side) {
    const auto found = fields.find(key);
    if (found == fields.end()) return;
    if (found->is_boolean()) {
        side.enabled = found->get<bool>();
        side.reverse = false;
        return;
    }
    if (!found->is_object()) throw std::invalid_argument(std::string("SafeAreaFitter: \"") + key + "\" is neither a bool nor a side");
    for (const auto& [name, flag] : {std::pair{"enabled", &side.enabled}, std::pair{"reverse", &side.reverse}}) {
        const auto value = found->find(name);
        if (value == found->end()) continue;
        if (!value->is_boolean()) throw std::invalid_argument(std::string("SafeAreaFitter: \"") + key + "." + name + "\" is not a bool");
        *flag = value->get<bool>();
    }
}

void RegisterAll() {
    platform::engine::ComponentRegistry::Register<SafeAreaFitter>(
        "SafeAreaFitter", [](SafeAreaFitter& fitter, const json& fields, const platform::engine::TemplateContext&) {
            if (!fields.is_object()) return;
            ReadSide(fields, "top", fitter.top);
            ReadSide(fields, "bottom", fitter.bottom);
            ReadSide(fields, "left", fitter.left);
            ReadSide(fields, "right", fitter.right);
        });
}

}  // namespace

void RegisterViewComponents() {
    static const bool registered = (RegisterAll(), true);
    (void)registered;
}

}  // namespace torvane::views
