/*
 * Builds the located errors of JSON reading and checks nesting before the parser runs. An error
 * starts at the innermost value, and each enclosing level calls Prepend, which renews the message
 * so that it matches the path.
 */
#include "config/json/JsonMapping.h"

namespace torvane {

JsonReadError::JsonReadError(std::vector<std::string> path, std::string problem, std::exception_ptr original)
    : _path(std::move(path)), _problem(std::move(problem)), _original(std::move(original)) {
    _message = _path.empty() ? _problem : JoinPath(_path) + ": " + _problem;
}

void JsonReadError::Prepend(std::string segment) {
    _path.insert(_path.begin(), std::move(segment));
    _message = JoinPath(_path) + ": " + _problem;
}

std::string JsonReadError::JoinPath(const std::vector<std::string>& path, std::size_t first, std::size_t count) {
    std::string joined;
    // The npos case is kept apart because first + npos would wrap around.
    const std::size_t end = count == std::string::npos ? path.size() : std::min(path.size(), first + count);
    for (std::size_t i = first; i < end; ++i) {
        if (!joined.empty() && path[i].front() != '[') joined += '.';
        joined += path[i];
    }
    return joined;
}

void CheckJsonDepth(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Steps over the escaped character, so an escaped quote does not end the string.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > MaxJsonDepth) {
                throw JsonReadError({}, "the text nests arrays and objects deeper than " + std::to_string(MaxJsonDepth) + " levels");
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
}

}  // namespace torvane
