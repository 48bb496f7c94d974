/*
 * Joins the problems gathered while binding into one exception, separated by semicolons; with
 * none, Check simply returns.
 */
#include "views/ViewBinder.h"

#include <stdexcept>

namespace torvane::views {

void ViewBinder::Check() const {
    if (_problems.empty()) return;
    std::string message = "UI template \"" + _instance.templateName() + "\":";
    for (std::size_t i = 0; i < _problems.size(); ++i) message += (i == 0 ? " " : "; ") + _problems[i];
    throw std::runtime_error(message);
}

}  // namespace torvane::views
