#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "config/OrderedMap.h"
#include "config/json/DateTimeText.h"
#include "config/json/EnumText.h"
#include "foundation/core/UniqueId.h"

namespace torvane {

// What a record's header needs to name its JSON field table: the table itself is a
// specialisation of JsonMap<T> in the record's <Record>Json.h, which only the code that reads
// or writes the record includes, so that a header every game type includes stays free of the
// JSON library.
using Json = nlohmann::ordered_json;

template <typename T>
struct JsonMap;

}  // namespace torvane
