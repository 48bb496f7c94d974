/*
 * Runs one ability button from the state of its slot. Setup ties the button to a slot and fills in
 * the fixed parts, icon and cost; Update then polls energy, cooldown and the time since the last
 * press to choose which visuals show. Clicks arrive through Press, which limits their rate and
 * passes the slot index to OnClick. Press and Update both go through Slot, so without abilities
 * they do nothing.
 */
#include "presentation/hud/NitroButton.h"

#include "driving/abilities/PlayerAbilities.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "presentation/hud/HudSprites.h"
#include "presentation/hud/HudText.h"
#include "simulation/car/RaceCarState.h"

namespace torvane {

using platform::engine::Time;

namespace {
void SetActive(platform::engine::Entity* object, bool active) {
    // Update calls this every frame, so the entity is touched only when its state really changes.
    if (object != nullptr && object->activeSelf() != active) object->SetActive(active);
}
// The highlight waits, fades in, then out, each this long.
constexpr float kHighlightStep = 0.1f;
}  // namespace

void NitroButton::Bind(Parts parts) {
    _parts = std::move(parts);
    if (_parts.highlight != nullptr) _parts.highlight->SetAlpha(0.0f);
}

void NitroButton::Setup(int index, PlayerAbilities* playerAbilities, bool enabled) {
    // Null abilities detach the button, while a missing slot returns with any earlier setup still
    // in place.
    if (playerAbilities == nullptr) _playerAbilities = nullptr;
    if (playerAbilities == nullptr || playerAbilities->Slot(index) == nullptr) return;
    if (_parts.button != nullptr) {
        // Dropping the earlier subscription keeps a repeated Setup from making one click call
        // Press twice.
        _parts.button->onClick.Unsubscribe(_click);
        _click = _parts.button->onClick.Subscribe([this] { Press(); });
    }
    _index = index;
    _playerAbilities = playerAbilities;
    const AbilityState& slot = *playerAbilities->Slot(index);
    const auto& data = slot.Item().Data();
    const auto icon = HudSprites::Find(data->Icon());
    // Without its picture an icon would be a plain square.
    for (auto* thumb : _parts.abilityThumb) {
        thumb->SetSprite(icon);
        thumb->SetEnabled(icon != nullptr);
    }
    if (_parts.activatingImage != nullptr) {
        const auto activating = HudSprites::Find(data->ActivatingIcon());
        _parts.activatingImage->SetSprite(activating);
        _parts.activatingImage->SetEnabled(activating != nullptr);
    }
    _energyCost = data->Config() ? slot.Item().EnergyCost() : 0;
    if (_parts.abilityCost != nullptr) _parts.abilityCost->SetText(std::to_string(_energyCost));
    // Passing false leaves the visibility alone; it does not hide a button already shown.
    if (enabled) entity()->SetActive(true);
}

void NitroButton::OnDestroy() {
    // The subscribed handler captures this object, so it must not outlive it.
    if (_parts.button != nullptr) _parts.button->onClick.Unsubscribe(_click);
}

const AbilityState* NitroButton::Slot() const { return _playerAbilities != nullptr ? _playerAbilities->Slot(_index) : nullptr; }

void NitroButton::SetDisable(bool disable) {
    SetActive(_parts.disableVisual, disable);
    SetActive(_parts.visual, !disable);
}

void NitroButton::PlayHighlightEffect() { _highlightStart = Time::time(); }

void NitroButton::Press() {
    if (Slot() == nullptr) return;
    const float now = Time::time();
    // After a press at 10.0 seconds, one at 10.5 is still ignored and one at 10.6 counts. Energy
    // and cooldown are not checked here, so OnClick also fires for an ability that cannot be used.
    if (now - _lastTimePressed <= kActivatingTime) return;
    // Stored before the event goes out, so a listener that calls Press again is refused.
    _lastTimePressed = now;
    OnClick.Invoke(_index);
}

void NitroButton::Update() {
    const AbilityState* slot = Slot();
    if (slot == nullptr) return;
    const float energy = _playerAbilities->State().Energy;
    const bool usable = slot->CanUse(_playerAbilities->ToUnits(energy));
    const float cooldown = slot->CooldownTimer();
    const float since = Time::time() - _lastTimePressed;

    // The three states take turns: activating for the first half second after a press, then
    // cooldown while it lasts, then the missing energy.
    const bool missing = since > kActivatingTime && !(cooldown > 0.0f) && !usable;
    const float cost = _playerAbilities->FromUnits(_energyCost);
    // The fill is the unpaid share of the cost: energy 0.1 against a cost of 0.4 gives 0.75. A
    // free ability gives 0 instead of dividing by zero.
    const float fill = cost > 0.0f ? 1.0f - energy / cost : 0.0f;
    for (auto* radial : _parts.energyRadial) {
        SetActive(radial->entity(), missing);
        radial->SetFillAmount(fill);
    }
    SetActive(_parts.cooldownVisual, cooldown > 0.0f && since > kActivatingTime);
    SetActive(_parts.visualActivating, since <= kActivatingTime);
    if (cooldown > 0.0f && _parts.cooldownTimer != nullptr) _parts.cooldownTimer->SetText(HudText::WholeNumber(cooldown) + "s");

    // Only the change to usable starts the highlight. The remembered state begins as false, so an
    // ability usable at the first update highlights at once.
    if (usable && !_lastCanUseState) PlayHighlightEffect();
    _lastCanUseState = usable;

    if (_parts.highlight != nullptr && _highlightStart >= 0.0f) {
        const float t = Time::time() - _highlightStart;
        float alpha = 0.0f;
        if (t > kHighlightStep && t <= 2.0f * kHighlightStep) alpha = (t - kHighlightStep) / kHighlightStep;
        if (t > 2.0f * kHighlightStep) alpha = 1.0f - (t - 2.0f * kHighlightStep) / kHighlightStep;
        // Alpha is 0.5 at 0.15 seconds and again at 0.25. A late frame, say at 0.35, would give
        // -0.5, so it is cut to 0 before the highlight ends, leaving the image transparent.
        _parts.highlight->SetAlpha(alpha < 0.0f ? 0.0f : alpha);
        if (t >= 3.0f * kHighlightStep) _highlightStart = -1.0f;
    }
}

}  // namespace torvane
