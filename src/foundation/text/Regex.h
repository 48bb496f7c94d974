#pragma once

// GCC 12 reports a false "maybe uninitialized" inside std::regex's compiler for patterns with
// lookahead when optimising; the standard header is included through here to keep it quiet.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#else
#include <regex>
#endif
