/*
 * Splits dotted route text into its fields and joins them back.
 */
#include "platform/lumora/cluster/Route.h"

#include <vector>

#include "platform/lumora/cluster/ClusterConfig.h"

namespace NLumora {

Route Route::FromString(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto dot = text.find('.', start);
        // Empty parts are kept: "a..b" gives three parts with an empty service, while "" gives one
        // part and throws. "a.b" fills service and method and leaves svType empty.
        parts.emplace_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (parts.size() == 3) return {parts[0], parts[1], parts[2]};
    if (parts.size() == 2) return {"", parts[0], parts[1]};
    throw LumoraException("invalid route: " + std::string(text));
}

std::string Route::ToString() const { return svType.empty() ? service + "." + method : svType + "." + service + "." + method; }

}  // namespace NLumora
