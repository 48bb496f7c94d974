#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace torvane {

// Texts shown to players are kept as localisation keys and looked up when read. The
// localisation module installs its table lookup here; a key it does not know, or any key
// while none is installed, reads as the key itself.
using TextLookup = std::function<std::optional<std::string>(std::string_view key)>;

void SetTextLookup(TextLookup lookup);
std::string LocalizedText(std::string_view key);

}  // namespace torvane
