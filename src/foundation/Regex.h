#pragma once

// GCC 12 reports a false "maybe uninitialized" inside std::regex's compiler for patterns with
// lookahead when optimising; the standard header is included through here to keep it quiet.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
