/*
 * Both setters and Set store their values and then call Refresh, the one place that looks the text
 * up and writes it to the Text component on the same object. Between OnEnable and OnDisable the
 * label is registered as a text sink, so loaded strings reach Refresh too.
 */
#include "views/LocalizedLabel.h"

#include "foundation/text/LocalizationManager.h"
#include "platform/engine/core/Entity.h"
#include "platform/ui/Text.h"

namespace torvane::views {

using Oxbel::Modules::LocalizationManager;

// Repeats the removal in OnDisable, so that no registration outlives the label.
LocalizedLabel::~LocalizedLabel() { LocalizationManager::UnregisterTextSink(this); }

void LocalizedLabel::SetKey(std::string key) {
    _key = std::move(key);
    Refresh();
}

void LocalizedLabel::SetParameters(std::vector<std::string> parameters) {
    _parameters = std::move(parameters);
    Refresh();
}

void LocalizedLabel::Set(std::string key, std::vector<std::string> parameters) {
    _key = std::move(key);
    _parameters = std::move(parameters);
    Refresh();
}

void LocalizedLabel::Refresh() {
    auto* label = GetComponent<platform::ui::Text>();
    // An empty key leaves the text already on the label as it is, rather than blanking it.
    if (!label || _key.empty()) return;
    LocalizationManager* manager = LocalizationManager::Instance();
    label->SetText(manager ? manager->GetLocalizedStringWithTexts(_key, Oxbel::Modules::LocalizationPreprocess::None, _parameters) : _key);
}

void ShowLocalized(platform::ui::Text& label, std::string key, std::vector<std::string> parameters) {
    auto* localized = label.GetComponent<LocalizedLabel>();
    if (!localized) localized = label.entity()->AddComponent<LocalizedLabel>();
    localized->Set(std::move(key), std::move(parameters));
}

void LocalizedLabel::OnEnable() {
    // The Refresh that follows picks up strings loaded while the label was disabled and
    // unregistered.
    LocalizationManager::RegisterTextSink(this);
    Refresh();
}

void LocalizedLabel::OnDisable() { LocalizationManager::UnregisterTextSink(this); }

}  // namespace torvane::views
