/*
 * Animates the energy bar by comparing the energy it reads each frame with what it showed before.
 * Bind stores the widgets and the holder's resting position, Setup attaches the abilities and lays
 * out the marks, and Update does nothing until abilities are set. AbilityTriggered only records
 * when a shake ends; Update turns that time, and the glow's start time, into the holder's position
 * and scale.
 */
#include "presentation/hud/NitroBar.h"

#include <cmath>

#include "driving/abilities/PlayerAbilities.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/math/MathHelpers.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/hud/NitroFloatingTextPool.h"
#include "simulation/car/RaceCarState.h"

namespace torvane {

using platform::engine::MathHelpers;
using platform::engine::Time;
using platform::engine::Vector2;

namespace {
void SetActive(platform::engine::Entity* object, bool active) {
    if (object != nullptr) object->SetActive(active);
}
}  // namespace

void NitroBar::Bind(Parts parts) {
    _parts = parts;
    // Every shake is measured from this position, so Bind has to run while the holder is at rest.
    if (_parts.holder != nullptr) _holderPosition = _parts.holder->anchoredPosition();
    if (_parts.divider != nullptr) SetActive(_parts.divider->entity(), false);
    SetActive(_parts.glow, false);
}

// Null abilities are passed on to the floating texts as a null calculator and stop Update, but the
// bar's visibility and existing marks stay as they were.
void NitroBar::Setup(PlayerAbilities* playerAbilities) {
    _playerAbilities = playerAbilities;
    if (_playerAbilities != nullptr) entity()->SetActive(true);
    if (_parts.floatingTexts != nullptr) _parts.floatingTexts->Setup(_playerAbilities ? &_playerAbilities->Calculator() : nullptr);
    if (_playerAbilities == nullptr) return;
    // Marks of an earlier Setup go first, otherwise a second call would stack new ones on top.
    for (auto* mark : _marks) platform::engine::Object::Destroy(mark);
    _marks.clear();
    if (_parts.divider == nullptr || _parts.dividerParent == nullptr) return;
    const int units = _playerAbilities->MaxEnergyUnits();
    // Five units on a parent 500 wide give slots of 100 and four marks, at 100, 200, 300 and 400.
    const float slotSize = _parts.dividerParent->rect().width / static_cast<float>(units);
    for (int i = 1; i < units; ++i) {
        auto* mark = platform::engine::Object::Instantiate(*_parts.divider->entity(), _parts.dividerParent->entity()->transform());
        auto& rect = platform::ui::RectTransform::Of(*mark);
        rect.SetAnchoredPosition({static_cast<float>(i) * slotSize, 0.0f});
        mark->SetActive(true);
        _marks.push_back(mark);
    }
}

void NitroBar::AbilityTriggered(int index) {
    if (_playerAbilities == nullptr) return;
    const AbilityState* slot = _playerAbilities->Slot(index);
    if (slot == nullptr || slot->CanUse(_playerAbilities->ToUnits(_playerAbilities->State().Energy))) return;
    // A running shake is left to finish, so repeated presses do not prolong it.
    if (_shakeEndTime >= Time::time()) return;
    _shakeEndTime = Time::time() + kShakeSeconds;
}

bool NitroBar::Shaking() const { return _shakeEndTime >= Time::time(); }

void NitroBar::Update() {
    if (_playerAbilities == nullptr) return;
    const float energy = _playerAbilities->State().Energy;
    const float deltaTime = Time::deltaTime();
    const int maxUnits = _playerAbilities->MaxEnergyUnits();

    _shownEnergy = MathHelpers::Lerp(_shownEnergy, energy, deltaTime * kFillSpeed);
    // The smooth fill closes only part of its gap each frame, so it needs the lead to complete a
    // unit. With 5 units, 0.595 shown gives 0.605 / 0.2 = 3.025, thus 3; without the lead it would
    // still be 2.
    _shownUnits = static_cast<int>(std::floor((_shownEnergy + kUnitLead) / (1.0f / static_cast<float>(maxUnits))));
    if (_parts.nitroBar != nullptr) _parts.nitroBar->SetFillAmount(_shownEnergy);
    if (_parts.filledBar != nullptr) _parts.filledBar->SetFillAmount(static_cast<float>(_shownUnits) / static_cast<float>(maxUnits));
    if (_parts.slotsText != nullptr) _parts.slotsText->SetText(std::to_string(_shownUnits));

    // Fullness is judged by the real energy, so the glow can start while the smooth fill is still
    // catching up.
    const bool full = MathHelpers::Approximately(energy, 1.0f);
    if (_parts.filledBar != nullptr) _parts.filledBar->SetEnabled(!full);
    if (full) {
        StartGlow();
    } else {
        StopGlow();
    }

    if (energy < _lastEnergyAmount) {
        // Each further drop restarts the second; this frame's time is already taken off, as the
        // other branch does not run.
        _showReducingTimer = kReducingSeconds - deltaTime;
    } else if (_showReducingTimer > 0.0f) {
        _showReducingTimer -= deltaTime;
    }
    SetActive(_parts.reducingEffect, _showReducingTimer > 0.0f);
    SetActive(_parts.chargingEffect, !(_showReducingTimer > 0.0f));
    _lastEnergyAmount = energy;

    if (_parts.holder != nullptr) {
        // Starting from the resting position keeps offsets from adding up and puts the holder back
        // once the shake is over.
        Vector2 position = _holderPosition;
        const float shakeLeft = _shakeEndTime - Time::time();
        if (shakeLeft > 0.0f) {
            // A fading side-to-side shake.
            const float strength = kShakeStrength * shakeLeft / kShakeSeconds;
            position.x += strength * std::sin(shakeLeft * 90.0f);
        }
        _parts.holder->SetAnchoredPosition(position);
        float scale = 1.0f;
        if (_glowing) {
            // Each pulse makes two swings that fade out: at phase 0.125 the sine is 1 and the
            // scale 1 + 0.035 * 0.875, about 1.031.
            const float phase = std::fmod(Time::time() - _glowStartTime, kPulseSeconds) / kPulseSeconds;
            scale += 0.035f * std::sin(phase * 2.0f * MathHelpers::PI * 2.0f) * (1.0f - phase);
        }
        _parts.holder->entity()->transform()->SetLocalScale({scale, scale, 1.0f});
    }
}

void NitroBar::StartGlow() {
    // Update calls this every frame while the energy is full; without this check the start time
    // would reset and the pulse never advance.
    if (_glowing) return;
    _glowing = true;
    _glowStartTime = Time::time();
    SetActive(_parts.glow, true);
}

void NitroBar::StopGlow() {
    if (!_glowing) return;
    _glowing = false;
    SetActive(_parts.glow, false);
}

}  // namespace torvane
