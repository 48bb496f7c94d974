#pragma once

#include <string>
#include <string_view>

namespace torvane::platform::console {

// What one panel of the debug console shows, written as plain calls while the panel is drawn:
// each widget answers whether the tester changed or pressed it this frame. Labels are unique
// within a panel. Valid only inside the panel's draw callback.
class PanelBuilder {
public:
    void Text(std::string_view text);
    void Separator();
    // The next widget on the same line as the last one.
    void SameLine();

    bool Button(std::string_view label);
    bool Toggle(std::string_view label, bool& value);
    // A slider over min..max.
    bool FloatField(std::string_view label, float& value, float min, float max);
    bool IntField(std::string_view label, int& value, int min, int max);
    // An editable line of text.
    bool TextField(std::string_view label, std::string& value);

private:
    friend class DebugConsole;
    PanelBuilder() = default;
};

}  // namespace torvane::platform::console
