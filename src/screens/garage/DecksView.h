#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/core/UniqueId.h"
#include "platform/engine/core/Event.h"
#include "platform/engine/math/Vector2.h"
#include "screens/garage/CardItem.h"
#include "screens/garage/DecksModel.h"
#include "screens/garage/PanelCarAbstract.h"
#include "screens/garage/PanelCarStats.h"
#include "views/AView.h"

namespace torvane::platform::ui {
class Image;
class InputField;
class RectTransform;
class Text;
}  // namespace torvane::platform::ui

namespace torvane::screens {

// One of the player's decks: the car's title, picture, level, weight and difficulty, the deck's
// power and stats with the car's next upgrade, the car's cards toward that upgrade, the six part
// slots, the deck selectors and the deck's name, kept on this device only.
class DecksView final : public views::AView<DecksModel> {
public:
    static constexpr std::string_view kClassName = "DecksView";
    static constexpr std::string_view DeckNameKey = "DeckNameKey";
    // UTF-16 units, as the game counts text lengths.
    static constexpr int InputLimit = 10;
    static constexpr float PowerCountSeconds = 0.5f;

    void Setup(const DecksModel& model) override;
    void SetupPower(const DecksModel& model, bool animate);
    void SetupPanelCarStats(const DecksModel& model);
    void SetupPanelCarAbstract(const PanelCarAbstractModel& model);
    void SetupPanelCarUpgrade(const CarUpgradeModel& model);
    void Present(bool) override { Show(); }
    void Dismiss() override { Hide(); }

    void DeckClicked(int index) { OnDeckClicked.Invoke(index); }
    void DeckNameChanged(const std::string& newName);
    void Back() { OnBack.Invoke(); }

    // The stored name's key of a deck: DeckNameKey0 for deck 0.
    static std::string DeckNameKeyOf(int deck) { return std::string(DeckNameKey) + std::to_string(deck); }
    // The text's first `units` UTF-16 units, never splitting a character that takes two.
    static std::string CutToUnits(std::string_view text, int units);

    platform::ui::RectTransform& UpgradeButtonRect() const;
    platform::ui::RectTransform& BackButtonRect() const;
    // Where the garage's stage shows the deck's car.
    platform::ui::RectTransform& CarStageRect() const;
    const std::array<CardItem*, 6>& Slots() const { return _slots; }
    const platform::ui::Text& PowerLabel() const { return *_powerValue; }
    const platform::ui::InputField& DeckName() const { return *_deckName; }

    platform::engine::Event<> OnPreviousCarClicked;
    platform::engine::Event<> OnNextCarClicked;
    platform::engine::Event<> OnBack;
    platform::engine::Event<UniqueId> OnCardClicked;
    platform::engine::Event<int> OnDeckClicked;
    platform::engine::Event<> OnCarUpgradeClicked;
    // The car's window moved or changed size on screen (a layout, a new screen size).
    platform::engine::Event<> OnCarStageMoved;

protected:
    void OnAttached() override;
    void Update() override;

private:
    void SetupSlots(const DecksModel& model);
    // Side by side on a wide screen; stacked, car over stats over parts, on an upright one.
    void Arrange(bool upright);
    void SetupCarButtons(const DecksModel& model);

    platform::ui::Text* _carTitle = nullptr;
    platform::ui::Text* _powerValue = nullptr;
    platform::ui::Image* _carThumb = nullptr;
    platform::ui::InputField* _deckName = nullptr;
    platform::engine::Entity* _activePreviousCarButton = nullptr;
    platform::engine::Entity* _activeNextCarButton = nullptr;
    platform::engine::Entity* _fadedPreviousCarButton = nullptr;
    platform::engine::Entity* _fadedNextCarButton = nullptr;
    platform::engine::Entity* _upgradeEnable = nullptr;
    platform::engine::Entity* _backButtonRect = nullptr;
    platform::engine::Entity* _carStage = nullptr;
    std::vector<platform::engine::Entity*> _selectedDecks;
    std::vector<platform::engine::Entity*> _deckButtons;
    PanelCarStats _stats;
    PanelCarAbstract _abstract;
    std::array<CardItem*, 6> _slots{};
    int _selectedDeck = 0;
    float _stageRect[4] = {};
    // The arranged parts with their template anchors (the wide arrangement).
    struct Anchored {
        platform::ui::RectTransform* rect;
        platform::engine::Vector2 min;
        platform::engine::Vector2 max;
    };
    std::vector<Anchored> _arranged;
    int _upright = -1;

    // The power label's count toward its target.
    bool _counting = false;
    float _countElapsed = 0.0f;
    int _countFrom = 0;
    int _countTo = 0;
};

}  // namespace torvane::screens
