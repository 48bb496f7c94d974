/*
 * Turns the reward events of an energy calculator into a column of texts that are reused rather
 * than destroyed. An entered reward gets an element from Take, which also gives it a row; Update
 * rewrites its amount every frame, and an exit only sets a deadline. Once that deadline has
 * passed, Update hides the element, returns it to the pool and frees its row. Bind has to supply a
 * template before a reward is entered, since an empty pool is filled by copying it.
 */
#include "presentation/hud/NitroFloatingTextPool.h"

#include <cmath>
#include <limits>

#include "driving/energy/EnergyRewardCalculator.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Time.h"
#include "platform/ui/RectTransform.h"
#include "presentation/hud/HudText.h"
#include "presentation/hud/NitroFloatingTextElement.h"

namespace torvane {

using platform::engine::Time;

void NitroFloatingTextPool::Bind(NitroFloatingTextElement* element, float spacing) {
    _template = element;
    _spacing = spacing;
    if (_template != nullptr) _template->entity()->SetActive(false);
}

void NitroFloatingTextPool::Setup(EnergyRewardCalculator* calculator) {
    // Drops the old subscriptions before anything else changes, then returns texts still showing
    // to the pool, so a new calculator starts with every row free.
    Unsubscribe();
    for (auto& [reward, element] : _activeTexts) {
        element->entity()->SetActive(false);
        _availablePool.push_back(element);
    }
    _activeTexts.clear();
    _spawnItemOccupied.fill(false);
    // Holds the template's height, despite the name: Take uses it as the vertical step between
    // rows.
    _cachedChildWidth = _template != nullptr ? platform::ui::RectTransform::Of(*_template->entity()).rect().height : 0.0f;
    _energyRewardCalculator = calculator;
    if (calculator == nullptr) return;
    _entered = calculator->EnteredRewardCondition.Subscribe(
        [this](IEnergyReward& reward, bool oneTime, bool rewardOnExit) { OnEntered(reward, oneTime, rewardOnExit); });
    _exited = calculator->ExitedRewardCondition.Subscribe([this](IEnergyReward& reward, bool valid) { OnExited(reward, valid); });
}

void NitroFloatingTextPool::Unsubscribe() {
    // A null calculator means nothing is subscribed, which makes repeated calls harmless. The
    // handlers capture this object, so they must be removed before it is destroyed.
    if (_energyRewardCalculator == nullptr) return;
    _energyRewardCalculator->EnteredRewardCondition.Unsubscribe(_entered);
    _energyRewardCalculator->ExitedRewardCondition.Unsubscribe(_exited);
    _energyRewardCalculator = nullptr;
}

void NitroFloatingTextPool::OnEntered(IEnergyReward& reward, bool oneTime, bool rewardOnExit) {
    NitroFloatingTextElement* element = nullptr;
    // A reward entered again while its text is still up keeps that element and its row; Take,
    // which zeroes CachedAmount, is not called.
    if (const auto found = _activeTexts.find(&reward); found != _activeTexts.end()) {
        element = found->second;
    } else {
        element = Take();
        if (element == nullptr) return;
        _activeTexts[&reward] = element;
    }
    element->Reset();
    element->entity()->SetActive(true);
    // A one-time reward expires by itself after 1.5 seconds. Any other gets infinity, which never
    // compares below the current time, so its text stays until OnExited sets a real deadline.
    element->KillTime = oneTime ? Time::time() + kOneTimeSeconds : std::numeric_limits<float>::infinity();
    if (!rewardOnExit) element->MarkValid();
}

void NitroFloatingTextPool::OnExited(IEnergyReward& reward, bool valid) {
    const auto found = _activeTexts.find(&reward);
    if (found == _activeTexts.end()) return;
    NitroFloatingTextElement* element = found->second;
    // Adds this amount to the sum the element carries; Update shows that sum on top of the
    // reward's current value.
    element->CachedAmount += UiValue(reward);
    element->KillTime = Time::time() + kAfterExitSeconds;
    if (valid) {
        element->MarkValid();
    } else {
        element->MarkInvalid();
    }
}

int NitroFloatingTextPool::UiValue(const IEnergyReward& reward) const {
    // Rounds up, so a small positive gain still counts: with the multiplier at 5000, 0.0123 gives
    // 61.5 and shows as 62. A result that is infinite or not a number becomes 0, as it has no
    // integer value.
    const float value = std::ceil(static_cast<float>(_nitroUIMultiplier) * reward.GetTotalEnergyGenerated());
    return std::isfinite(value) ? static_cast<int>(value) : 0;
}

void NitroFloatingTextPool::Update() {
    const float now = Time::time();
    _removeList.clear();
    for (auto& [reward, element] : _activeTexts) {
        int shown = UiValue(*reward) + element->CachedAmount;
        // A text never reads zero: a reward that has not paid anything yet shows 1.
        if (shown == 0) shown = 1;
        element->SetText(HudText::Localise(reward->GetLocalizationKey()), shown);
        if (element->KillTime < now) {
            element->entity()->SetActive(false);
            _availablePool.push_back(element);
            _spawnItemOccupied[static_cast<std::size_t>(element->Index)] = false;
            // Erasing here would invalidate the iterator of the running loop, so expired keys are
            // collected and erased after it.
            _removeList.push_back(reward);
        }
    }
    for (const IEnergyReward* reward : _removeList) _activeTexts.erase(reward);
}

NitroFloatingTextElement* NitroFloatingTextPool::Take() {
    if (_availablePool.empty()) {
        if (_template == nullptr) return nullptr;
        auto* copy = platform::engine::Object::Instantiate(*_template->entity(), entity()->transform());
        auto* element = copy->GetComponent<NitroFloatingTextElement>();
        element->BindChildren();
        _availablePool.push_back(element);
    }
    // Takes the element that has waited longest; a fresh copy was just pushed into the empty pool,
    // so it is also the front.
    NitroFloatingTextElement* element = _availablePool.front();
    _availablePool.erase(_availablePool.begin());
    // Every row taken: the newcomer shares the first.
    int slot = 0;
    for (int i = 0; i < kSlots; ++i) {
        if (!_spawnItemOccupied[static_cast<std::size_t>(i)]) {
            slot = i;
            break;
        }
    }
    _spawnItemOccupied[static_cast<std::size_t>(slot)] = true;
    element->CachedAmount = 0;
    element->Index = slot;
    element->Reset();
    const float baseY = platform::ui::RectTransform::Of(*_template->entity()).anchoredPosition().y;
    // Rows go downwards by height plus spacing. With height 30 and spacing 4, row 0 lies at baseY
    // + 4, row 1 at baseY - 30 and row 2 at baseY - 64.
    element->SetYPosition(baseY - _cachedChildWidth * static_cast<float>(slot) - _spacing * static_cast<float>(slot - 1));
    return element;
}

}  // namespace torvane
