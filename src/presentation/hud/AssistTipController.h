#pragma once

#include <map>
#include <string>
#include <vector>

#include "config/driving/AssistConfig.h"
#include "platform/engine/core/Behaviour.h"

namespace torvane {

namespace platform::ui {
class Text;
}

class IAssistPreferences;

// The panel that lists the switchable driving assists with the level the player saved for
// each. It starts folded (hidden), unfolds at most once per race when a versus countdown
// starts and folds again at the race layout.
class AssistTipController final : public platform::engine::Behaviour {
public:
    struct AssistTip {
        Assist type = Assist::Track;
        platform::ui::Text* state = nullptr;
    };
    struct LocalizationKeys {
        std::string Off = "hud.assist_off";
        std::string On = "hud.assist_on";
        std::string Low = "hud.assist_low";
        std::string High = "hud.assist_high";
    };

    // `panel` is what folds and unfolds (the component's own object when null).
    void Bind(std::vector<AssistTip> rows, platform::engine::Entity* panel);
    LocalizationKeys& localizationKeys() { return _localizationKeys; }

    // Writes the level of every feature-toggled assist into its row; a kind without a row and
    // a level outside off/low/high leave the rows as they are.
    void Setup(const AssistConfig& assistConfig, const IAssistPreferences& preferences);
    void PlayUnfoldAnimation();
    // Only after an unfold.
    void PlayFoldAnimation();

    bool Unfolded() const { return _unfolded; }
    bool WasShown() const { return _wasShown; }

private:
    void ShowPanel(bool shown);

    std::vector<AssistTip> _assistTips;
    std::map<Assist, platform::ui::Text*> _assistTipsDict;
    platform::engine::Entity* _panel = nullptr;
    LocalizationKeys _localizationKeys;
    bool _wasShown = false;
    bool _unfolded = false;
};

}  // namespace torvane
