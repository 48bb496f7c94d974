#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Oxbel::Modules {

// An HTTP request before it is sent: method, absolute address, headers and an optional raw body.
class WebRequest {
public:
    WebRequest(std::string method, std::string url) : _method(std::move(method)), _url(std::move(url)) {}

    const std::string& Method() const { return _method; }
    const std::string& Url() const { return _url; }

    // Setting a header again (names compare without letter case) replaces its value. A name or
    // value with a line break or NUL would split the request and is refused (ArgumentException).
    void SetRequestHeader(std::string_view name, std::string_view value);
    std::optional<std::string> GetRequestHeader(std::string_view name) const;
    const std::vector<std::pair<std::string, std::string>>& Headers() const { return _headers; }

    void SetBody(std::string body) { _body = std::move(body); }
    const std::optional<std::string>& Body() const { return _body; }

private:
    std::string _method;
    std::string _url;
    std::vector<std::pair<std::string, std::string>> _headers;
    std::optional<std::string> _body;
};

}  // namespace Oxbel::Modules
