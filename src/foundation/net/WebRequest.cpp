/*
 * Keeps a request's headers in a list searched from the front, so they stay in the order they were
 * first set. Names and values are checked before anything is stored. Setting and reading share one
 * comparison that ignores ASCII letter case, so both settle on the same entry.
 */
#include "foundation/net/WebRequest.h"

#include <algorithm>

#include "foundation/core/Exceptions.h"

namespace Oxbel::Modules {

namespace {

bool SameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// The length 3 is explicit because the set itself contains a NUL, which would otherwise end the
// view after "\r\n".
bool HasLineBreak(std::string_view text) { return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos; }

}  // namespace

void WebRequest::SetRequestHeader(std::string_view name, std::string_view value) {
    if (name.empty() || HasLineBreak(name) || name.find(':') != std::string_view::npos || HasLineBreak(value)) {
        throw torvane::ArgumentException("header", "name");
    }
    for (auto& header : _headers) {
        if (SameName(header.first, name)) {
            // The name keeps the spelling of its first call.
            header.second = value;
            return;
        }
    }
    _headers.emplace_back(name, value);
}

std::optional<std::string> WebRequest::GetRequestHeader(std::string_view name) const {
    for (const auto& header : _headers) {
        if (SameName(header.first, name)) return header.second;
    }
    return std::nullopt;
}

}  // namespace Oxbel::Modules
