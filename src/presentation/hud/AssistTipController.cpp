/*
 * Fills a panel of assist rows with localised level names and switches the panel on and off. Bind
 * supplies the rows and must run before Setup, which rebuilds its lookup from them each time.
 * Unfolding and folding both go through ShowPanel, and folding is ignored until the first unfold.
 */
#include "presentation/hud/AssistTipController.h"

#include "driving/assists/AssistPreferences.h"
#include "platform/engine/core/Entity.h"
#include "platform/ui/Text.h"
#include "presentation/hud/HudText.h"

namespace torvane {

void AssistTipController::Bind(std::vector<AssistTip> rows, platform::engine::Entity* panel) {
    _assistTips = std::move(rows);
    _panel = panel != nullptr ? panel : entity();
    ShowPanel(false);
}

void AssistTipController::Setup(const AssistConfig& assistConfig, const IAssistPreferences& preferences) {
    _assistTipsDict.clear();
    // A later row of the same type replaces an earlier one.
    for (const AssistTip& row : _assistTips) _assistTipsDict[row.type] = row.state;
    for (const Assist kind : assistConfig.FeatureToggledAssists()) {
        const auto row = _assistTipsDict.find(kind);
        if (row == _assistTipsDict.end() || row->second == nullptr) continue;
        const int level = preferences.GetCachedAssistLevel(assistConfig[kind]);
        const std::string* key = nullptr;
        if (level == 0) key = &_localizationKeys.Off;
        // Level 1 reads as on for HudBrake and as low for the other kinds.
        if (level == 1) key = kind == Assist::HudBrake ? &_localizationKeys.On : &_localizationKeys.Low;
        if (level == 2) key = &_localizationKeys.High;
        if (key != nullptr) row->second->SetText(HudText::Localise(*key));
    }
}

void AssistTipController::PlayUnfoldAnimation() {
    _wasShown = true;
    ShowPanel(true);
}

void AssistTipController::PlayFoldAnimation() {
    if (!_wasShown) return;
    ShowPanel(false);
}

void AssistTipController::ShowPanel(bool shown) {
    _unfolded = shown;
    if (_panel != nullptr) _panel->SetActive(shown);
}

}  // namespace torvane
