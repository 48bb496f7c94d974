#pragma once

#include <array>
#include <map>
#include <vector>

#include "platform/engine/core/Behaviour.h"
#include "platform/engine/core/Event.h"

namespace torvane {

class EnergyRewardCalculator;
class IEnergyReward;
class NitroFloatingTextElement;

// The column of floating texts beside the energy bar: one per energy reward while the player
// earns it, in the first free of ten rows, gone a moment after the reward ends.
class NitroFloatingTextPool final : public platform::engine::Behaviour {
public:
    static constexpr int kSlots = 10;
    static constexpr float kOneTimeSeconds = 1.5f;
    static constexpr float kAfterExitSeconds = 1.0f;

    // `element` is the hidden template of a text; texts are made under this object.
    void Bind(NitroFloatingTextElement* element, float spacing);
    // Follows the calculator's rewards until destroyed or set up again.
    void Setup(EnergyRewardCalculator* calculator);

    int _nitroUIMultiplier = 5000;
    const std::map<const IEnergyReward*, NitroFloatingTextElement*>& activeTexts() const { return _activeTexts; }

protected:
    void Update() override;
    void OnDestroy() override { Unsubscribe(); }

private:
    void OnEntered(IEnergyReward& reward, bool oneTime, bool rewardOnExit);
    void OnExited(IEnergyReward& reward, bool valid);
    NitroFloatingTextElement* Take();
    void Unsubscribe();
    // The energy a reward paid, as the texts count it.
    int UiValue(const IEnergyReward& reward) const;

    NitroFloatingTextElement* _template = nullptr;
    float _spacing = 4.0f;
    float _cachedChildWidth = 0.0f;
    EnergyRewardCalculator* _energyRewardCalculator = nullptr;
    platform::engine::Event<IEnergyReward&, bool, bool>::Subscription _entered = 0;
    platform::engine::Event<IEnergyReward&, bool>::Subscription _exited = 0;
    std::map<const IEnergyReward*, NitroFloatingTextElement*> _activeTexts;
    std::vector<NitroFloatingTextElement*> _availablePool;
    std::vector<const IEnergyReward*> _removeList;
    std::array<bool, kSlots> _spawnItemOccupied{};
};

}  // namespace torvane
