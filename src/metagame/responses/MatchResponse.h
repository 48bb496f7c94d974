#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/json/JsonMapping.h"
#include "foundation/core/UniqueId.h"

namespace torvane {

// The push of "metagame.matchFoundPush": "300" while the search goes on, "200" when a match was
// found, anything else ends the search.
struct MatchResponse {
    static constexpr std::string_view SearchingCode = "300";
    static constexpr std::string_view FoundCode = "200";

    std::string Code;
    std::string Msg;
    // The dedicated game server.
    std::string Host;
    // The match id in its text form.
    std::string MatchID;
    UniqueId TourID;
    std::int32_t Port = 0;
    // The racers, each a match profile object keyed by its field names; the gameplay protocol
    // reads them into its own profile record.
    std::optional<std::vector<Json>> MatchProfiles;
};

template <>
struct JsonMap<MatchResponse> {
    using T = MatchResponse;
    static constexpr auto Fields() {
        return std::tuple{Field("Code", &T::Code),
                          Field("Msg", &T::Msg),
                          Field("Host", &T::Host),
                          Field("MatchID", &T::MatchID),
                          Field("TourID", &T::TourID),
                          Field("Port", &T::Port),
                          Field("MatchProfiles", &T::MatchProfiles)};
    }
};

}  // namespace torvane
