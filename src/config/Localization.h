#pragma once

#include <string>
#include <string_view>

namespace torvane {

// Texts shown to players are kept as localisation keys and looked up when read: the text of the
// key in the current language through the localisation manager, or the key itself when no
// manager is alive or no table has the key.
std::string LocalizedText(std::string_view key);

}  // namespace torvane
