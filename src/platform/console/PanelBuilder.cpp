/*
 * Turns a panel's widget calls into Dear ImGui calls on whichever window is current, so they work
 * only between the Begin and End that DebugConsole::Frame puts around the callback. The builder
 * holds no state; edited values live in the caller's variables, which ImGui writes through the
 * references.
 */
#include "platform/console/PanelBuilder.h"

#include <imgui.h>
#include <imgui_stdlib.h>

namespace torvane::platform::console {

namespace {

// ImGui wants terminated strings; labels are short, so a copy per widget is cheap.
std::string Terminated(std::string_view text) { return std::string(text); }

}  // namespace

// Passing both ends needs no terminator, and percent signs are shown as they are.
void PanelBuilder::Text(std::string_view text) { ImGui::TextUnformatted(text.data(), text.data() + text.size()); }

void PanelBuilder::Separator() { ImGui::Separator(); }

void PanelBuilder::SameLine() { ImGui::SameLine(); }

bool PanelBuilder::Button(std::string_view label) { return ImGui::Button(Terminated(label).c_str()); }

bool PanelBuilder::Toggle(std::string_view label, bool& value) { return ImGui::Checkbox(Terminated(label).c_str(), &value); }

bool PanelBuilder::FloatField(std::string_view label, float& value, float min, float max) {
    return ImGui::SliderFloat(Terminated(label).c_str(), &value, min, max, "%.2f");
}

bool PanelBuilder::IntField(std::string_view label, int& value, int min, int max) {
    return ImGui::SliderInt(Terminated(label).c_str(), &value, min, max);
}

bool PanelBuilder::TextField(std::string_view label, std::string& value) { return ImGui::InputText(Terminated(label).c_str(), &value); }

}  // namespace torvane::platform::console
