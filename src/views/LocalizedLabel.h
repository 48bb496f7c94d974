#pragma once

#include <string>
#include <vector>

#include "foundation/text/ILocalizedTextSink.h"
#include "platform/engine/core/Behaviour.h"

namespace torvane::platform::ui {
class Text;
}

namespace torvane::views {

// Fills the label on its object with the localised text of `key`, its parameters as the
// text's {0}, {1} ... arguments: when enabled, when the key or parameters change, and on
// every strings-loaded message of the localisation manager, so that a language change
// reaches every label on screen. Without a manager the key itself shows. Templates name the
// key in place of a literal text:
//
//     {"type": "LocalizedLabel", "fields": {"key": "settings.title"}}
class LocalizedLabel final : public platform::engine::Behaviour, public Oxbel::Modules::ILocalizedTextSink {
public:
    LocalizedLabel() = default;
    LocalizedLabel(const LocalizedLabel& other) : platform::engine::Behaviour(other), _key(other._key), _parameters(other._parameters) {}
    ~LocalizedLabel() override;

    const std::string& key() const { return _key; }
    void SetKey(std::string key);
    const std::vector<std::string>& parameters() const { return _parameters; }
    void SetParameters(std::vector<std::string> parameters);
    // Both at once, so that a text with arguments is never looked up without them.
    void Set(std::string key, std::vector<std::string> parameters);
    void Refresh();

    void OnLocalizationManagerStringsLoaded() override { Refresh(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::string _key;
    std::vector<std::string> _parameters;
};

// Shows the key's text on the label through the label's own LocalizedLabel (added on first use),
// so that a text set before the strings loaded follows them when they do.
void ShowLocalized(platform::ui::Text& label, std::string key, std::vector<std::string> parameters = {});

}  // namespace torvane::views
