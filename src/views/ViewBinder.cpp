#include "views/ViewBinder.h"

#include <stdexcept>

namespace torvane::views {

void ViewBinder::Check() const {
    if (problems_.empty()) return;
    std::string message = "UI template \"" + instance_.templateName() + "\":";
    for (std::size_t i = 0; i < problems_.size(); ++i) message += (i == 0 ? " " : "; ") + problems_[i];
    throw std::runtime_error(message);
}

}  // namespace torvane::views
