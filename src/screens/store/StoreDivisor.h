#pragma once

#include <string>
#include <string_view>

#include "platform/engine/core/Behaviour.h"
#include "platform/ui/UiTemplate.h"

namespace torvane::platform::ui {
class Text;
}

namespace torvane::screens {

// The heading of one section of the store's list.
class StoreDivisor final : public platform::engine::Behaviour {
public:
    static constexpr std::string_view kTemplateName = "StoreDivisor";

    static StoreDivisor& On(const platform::ui::UiInstance& instance);
    void Setup(const std::string& title);

private:
    platform::ui::Text* _title = nullptr;
};

}  // namespace torvane::screens
