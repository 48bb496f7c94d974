#pragma once

#include <vector>

#include "platform/engine/core/Behaviour.h"
#include "platform/engine/core/Event.h"

namespace torvane {

namespace platform::ui {
class Button;
class Image;
class Text;
}  // namespace platform::ui

class AbilityState;
class PlayerAbilities;

// One ability slot's button: the ability's icon and cost, a fill of the energy still missing,
// the cooldown in seconds, a short highlight when it becomes usable, and a press that counts
// at most once per half second.
class NitroButton final : public platform::engine::Behaviour {
public:
    static constexpr float kActivatingTime = 0.5f;

    struct Parts {
        platform::ui::Button* button = nullptr;
        std::vector<platform::ui::Image*> energyRadial;
        platform::engine::Entity* visual = nullptr;
        platform::engine::Entity* visualActivating = nullptr;
        platform::ui::Image* activatingImage = nullptr;
        platform::engine::Entity* cooldownVisual = nullptr;
        platform::engine::Entity* disableVisual = nullptr;
        platform::ui::Text* abilityCost = nullptr;
        platform::ui::Text* cooldownTimer = nullptr;
        std::vector<platform::ui::Image*> abilityThumb;
        platform::ui::Image* highlight = nullptr;
    };

    void Bind(Parts parts);
    // A slot the player lacks leaves the button hidden and unset; no abilities forget them.
    void Setup(int index, PlayerAbilities* playerAbilities, bool enabled);
    void SetDisable(bool disable);
    void PlayHighlightEffect();

    // (slot index) for a press that counts.
    platform::engine::Event<int> OnClick;
    // The press as the button takes it.
    void Press();

    int index() const { return _index; }
    int energyCost() const { return _energyCost; }
    bool HighlightPlaying() const { return _highlightStart >= 0.0f; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    const AbilityState* Slot() const;

    Parts _parts;
    PlayerAbilities* _playerAbilities = nullptr;
    int _index = -1;
    int _energyCost = 0;
    float _lastTimePressed = -1000.0f;
    bool _lastCanUseState = false;
    float _highlightStart = -1.0f;
    platform::engine::Event<>::Subscription _click = 0;
};

}  // namespace torvane
