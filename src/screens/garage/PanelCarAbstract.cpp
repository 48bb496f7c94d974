/*
 * Fills the car summary panel: level, weight, difficulty dial, cards held and upgrade price.
 * PanelCarAbstract finds its own widgets by child path and hands the "CardAmount" and "Difficulty"
 * children to the two smaller views it owns. The widget pointers are null until Bind has run, so
 * Bind comes before any setter. The price and the card amount are set by separate calls, and the
 * caller keeps them in step.
 */
#include "screens/garage/PanelCarAbstract.h"

#include <algorithm>
#include <stdexcept>

#include "config/Localization.h"
#include "foundation/core/CompositeFormat.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/math/MathHelpers.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "screens/garage/ChildBinder.h"
#include "views/LocalizedLabel.h"

namespace torvane::screens {

using platform::engine::Entity;

void PanelDifficulty::Bind(Entity& root) { ChildBinder(root).Bind("Dial/Needle", _needle).Check("PanelDifficulty"); }

void PanelDifficulty::SetNormalisedDifficulty(float value) {
    const float v = std::clamp(value, 0.0f, 1.0f);
    auto* transform = _needle->entity()->transform();
    const auto angles = transform->localEulerAngles();
    // With the default angles of 90 and -90, a value of 0.25 gives 45 degrees, 0.5 gives 0 and 1
    // gives -90. Only z is replaced; x and y keep what the needle had.
    const float z = platform::engine::MathHelpers::Lerp(static_cast<float>(_minAngleDegrees), static_cast<float>(_maxAngleDegrees), v);
    transform->SetLocalEulerAngles({angles.x, angles.y, z});
}

void UpgradeSliderView::Bind(Entity& root) {
    ChildBinder(root)
        .Bind("Bar", itemCounterSlider)
        .Bind("Bar/Fill", itemCounterFill)
        .Bind("CanUpgrade", canUpgradeImage)
        .Bind("Count", itemCountDisplay)
        .Check("UpgradeSliderView");
}

// The fill and the upgrade mark exclude each other: 5 of 10 shows the fill, while 10 or 12 of 10
// shows the mark. The count is not capped, so the latter reads "12/10".
void UpgradeSliderView::SetupAmount(int min, int max, int current) {
    itemCounterSlider->SetRange(static_cast<float>(min), static_cast<float>(max));
    itemCounterSlider->SetValueWithoutNotify(static_cast<float>(current));
    canUpgradeImage->SetActive(current >= max);
    itemCounterFill->SetActive(current < max);
    // The format is a public field and may be malformed; the plain "current/max" text then stands
    // in for it.
    try {
        itemCountDisplay->SetText(Format(itemDisplayFormat, current, max));
    } catch (const std::invalid_argument&) {
        itemCountDisplay->SetText(std::to_string(current) + "/" + std::to_string(max));
    }
}

// Leaves the slider's range and value as they were and hides the fill. SetupAmount brings the fill
// back when the next car is not maxed.
void UpgradeSliderView::SetupMaxLevel() {
    canUpgradeImage->SetActive(true);
    itemCounterFill->SetActive(false);
    itemCountDisplay->SetText(LocalizedText(itemMaxLevel));
}

void PanelCarAbstract::Bind(Entity& root) {
    Entity* amount = nullptr;
    Entity* difficulty = nullptr;
    ChildBinder(root)
        .Bind("Upgrade/UpgradeDisabled", _upgradeDisabledVisual)
        .Bind("Upgrade/UpgradeEnabled", _upgradeEnabledVisual)
        .Bind("Upgrade/UpgradeMaxed", _upgradeMaxedVisual)
        .Bind("Upgrade/UpgradeEnabled/Cost", _upgradeEnabledValue)
        .Bind("Upgrade/UpgradeDisabled/Cost", _upgradeDisabledValue)
        .Bind("Level", _cardLevel)
        .Bind("Weight", _weightLabel)
        .Bind("CardAmount", amount)
        .Bind("Difficulty", difficulty)
        .Check("PanelCarAbstract");
    // Check has to come first, because these pointers are still null if a child was not found.
    _panelCardAmount.Bind(*amount);
    _difficulty.Bind(*difficulty);
}

void PanelCarAbstract::SetLevel(const std::string& key, int level) { views::ShowLocalized(*_cardLevel, key, {std::to_string(level)}); }
void PanelCarAbstract::SetWeightLabel(const std::string& text) { _weightLabel->SetText(text); }

// Compares by pointer, so exactly one look is on when one of the three is passed, and the other
// two are switched off in the same pass.
void PanelCarAbstract::ShowVisual(Entity* shown) {
    for (Entity* visual : {_upgradeDisabledVisual, _upgradeEnabledVisual, _upgradeMaxedVisual}) visual->SetActive(visual == shown);
}

// Writes the price into both looks, so the hidden one never keeps the price of an earlier car.
void PanelCarAbstract::SetUpgradable(int cost) {
    _upgradeEnabledValue->SetText(std::to_string(cost));
    _upgradeDisabledValue->SetText(std::to_string(cost));
    ShowVisual(_upgradeEnabledVisual);
}

void PanelCarAbstract::SetNotUpgradable(int cost) {
    _upgradeEnabledValue->SetText(std::to_string(cost));
    _upgradeDisabledValue->SetText(std::to_string(cost));
    ShowVisual(_upgradeDisabledVisual);
}

// Also switches the card amount to its maxed text. SetUpgradable and SetNotUpgradable do not undo
// that, so moving on to a car that can still gain levels needs SetUpgradeAmount too.
void PanelCarAbstract::SetMaxedUpgrade() {
    _panelCardAmount.SetupMaxLevel();
    ShowVisual(_upgradeMaxedVisual);
}

}  // namespace torvane::screens
