#pragma once

#include <vector>

#include "platform/engine/core/Behaviour.h"
#include "platform/engine/math/Vector2.h"

namespace torvane {

namespace platform::ui {
class Image;
class RectTransform;
class Text;
}  // namespace platform::ui

class NitroFloatingTextPool;
class PlayerAbilities;

// The local player's energy bar, read from the replicated energy of the player's race record
// (what an online client knows): a smooth fill toward the energy, a second fill of whole
// units with its count, one mark between units, a pulsing glow while full, a shake when the
// player presses an ability the energy does not pay for, and the charging or spending effect.
class NitroBar final : public platform::engine::Behaviour {
public:
    static constexpr float kFillSpeed = 7.0f;
    // A unit counts as full this much before the smooth fill reaches it.
    static constexpr float kUnitLead = 0.01f;
    static constexpr float kReducingSeconds = 1.0f;
    static constexpr float kShakeSeconds = 0.35f;
    static constexpr float kShakeStrength = 20.0f;
    static constexpr float kPulseSeconds = 0.8f;

    struct Parts {
        platform::ui::Image* nitroBar = nullptr;         // filled: the smooth energy
        platform::ui::Image* filledBar = nullptr;        // filled: the whole units
        platform::ui::RectTransform* divider = nullptr;  // template of a mark, kept hidden
        platform::ui::RectTransform* dividerParent = nullptr;
        platform::ui::Text* slotsText = nullptr;
        platform::engine::Entity* chargingEffect = nullptr;
        platform::engine::Entity* reducingEffect = nullptr;
        platform::engine::Entity* glow = nullptr;
        platform::ui::RectTransform* holder = nullptr;  // what shakes and pulses
        NitroFloatingTextPool* floatingTexts = nullptr;
    };

    void Bind(Parts parts);
    // Keeps the abilities, shows the bar, sets up the floating texts and draws a mark between
    // every two units.
    void Setup(PlayerAbilities* playerAbilities);
    // Shakes the bar when the energy does not pay for that slot; a slot the player lacks is ignored.
    void AbilityTriggered(int index);
    void SetDisable(bool) {}

    float shownEnergy() const { return _shownEnergy; }
    int shownUnits() const { return _shownUnits; }
    bool Glowing() const { return _glowing; }
    bool Shaking() const;
    int markCount() const { return static_cast<int>(_marks.size()); }

protected:
    void Update() override;

private:
    void StartGlow();
    void StopGlow();

    Parts _parts;
    PlayerAbilities* _playerAbilities = nullptr;
    std::vector<platform::engine::Entity*> _marks;
    float _shownEnergy = 0.0f;
    int _shownUnits = 0;
    float _lastEnergyAmount = 0.0f;
    float _showReducingTimer = 0.0f;
    float _shakeEndTime = -1.0f;
    float _glowStartTime = 0.0f;
    bool _glowing = false;
    platform::engine::Vector2 _holderPosition;
};

}  // namespace torvane
