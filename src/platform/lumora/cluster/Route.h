#pragma once

#include <string>
#include <string_view>

namespace NLumora {

// A call's address: server type, service and method, written "svType.service.method" or, for
// a route without server type, "service.method".
struct Route {
    std::string svType;
    std::string service;
    std::string method;

    // Any other number of parts than two or three throws LumoraException "invalid route: <text>".
    static Route FromString(std::string_view text);
    std::string ToString() const;
    // "service.method": the key a node serves the route under.
    std::string Key() const { return service + "." + method; }
};

}  // namespace NLumora
