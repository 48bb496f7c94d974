#pragma once

namespace torvane::views {

// Registers the views' own components with the template loader, so that a template under
// data/ui may carry them:
//
//     {"type": "SafeAreaFitter", "fields": {"top": true, "bottom": true, "left": {"enabled": true, "reverse": false}}}
//
// A side is either a bool (enabled, inward) or {"enabled", "reverse"}. Once per run is enough;
// calling it again does nothing.
void RegisterViewComponents();

}  // namespace torvane::views
