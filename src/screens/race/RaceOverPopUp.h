#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/IdTable.h"
#include "config/items/FlagData.h"
#include "config/items/ProfileImageData.h"
#include "config/tours/TourData.h"
#include "platform/engine/core/Event.h"
#include "platform/engine/math/Color.h"
#include "platform/ui/Sprite.h"
#include "race/MatchConfig.h"
#include "race/RaceState.h"
#include "views/AScreenController.h"
#include "views/AView.h"

namespace torvane::platform::ui {
class Image;
class RectTransform;
class Text;
}  // namespace torvane::platform::ui

namespace torvane::screens {

struct RaceOverPopUpModel {
    RaceState State;
    std::int16_t LocalPlayerClientId = 0;
    bool Online = false;
    // The match's tour when online; none offline.
    std::shared_ptr<const TourData> Tour;
    std::shared_ptr<const IdTable<FlagData>> Flags;
    std::shared_ptr<const IdTable<ProfileImageData>> ProfileImages;
    int Trophies = 0;
    int Prize = 0;
    std::shared_ptr<const platform::ui::Sprite> ChestSprite;
    // Shows the no-empty-slots marker in place of the chest.
    bool NoEmpty = false;
};

// The end of a versus race: every car by rank with its flag and profile image, the player's
// place, and online the trophies, prize and chest won, tinted by the result; Continue goes to
// the menu.
class RaceOverPopUpView final : public views::AView<RaceOverPopUpModel> {
public:
    static constexpr std::string_view kClassName = "RaceOverPopUpView";
    static constexpr std::string_view kRowTemplate = "RankingElement";

    struct LocalizationKeys {
        std::string GenericPositionSufix = "race_over.position_suffix";
    };

    void Setup(const RaceOverPopUpModel& model) override;
    void Present(bool) override { Show(); }
    void Dismiss() override { Hide(); }
    void ContinueClicked() { OnContinueClicked.Invoke(); }

    const std::vector<platform::ui::UiInstance>& Rows() const { return _rows; }

    platform::engine::Event<> OnContinueClicked;

    platform::engine::Color _winColor{0.18f, 0.55f, 0.32f, 1.0f};
    platform::engine::Color _loseColor{0.62f, 0.20f, 0.20f, 1.0f};
    LocalizationKeys _localizationKeys;

protected:
    void OnAttached() override;

private:
    platform::ui::RectTransform* _content = nullptr;
    std::shared_ptr<const platform::ui::UiTemplate> _rowTemplate;
    platform::ui::Text* _finishedPlace = nullptr;
    platform::ui::Image* _onlineGroup = nullptr;
    platform::ui::Text* _trophies = nullptr;
    platform::ui::Text* _prizeMoney = nullptr;
    platform::ui::Image* _chestThumb = nullptr;
    platform::engine::Entity* _noEmptySlots = nullptr;
    std::vector<platform::ui::UiInstance> _rows;
};

class IRaceOverPopUpController : public virtual views::IViewController {
public:
    // hasEmpty is kept as the model's NoEmpty; backToMenu: the shell's way back to the menu.
    virtual void Setup(views::IScreenContext& context, const RaceState& raceState, std::int16_t localPlayerClientId,
                       const MatchConfig& matchConfig, bool online, int trophies, int prize,
                       std::shared_ptr<const platform::ui::Sprite> chestThumb, bool hasEmpty, std::function<void()> backToMenu) = 0;
};

class RaceOverPopUpController final : public views::AScreenController<RaceOverPopUpView, RaceOverPopUpModel>,
                                      public IRaceOverPopUpController {
public:
    using AScreenController::AScreenController;

    void Setup(views::IScreenContext& context, const RaceState& raceState, std::int16_t localPlayerClientId, const MatchConfig& matchConfig,
               bool online, int trophies, int prize, std::shared_ptr<const platform::ui::Sprite> chestThumb, bool hasEmpty,
               std::function<void()> backToMenu) override;
    void OnContinue();

protected:
    void ResgisterViewEvents() override;
    void UnresgisterViewEvents() override {}
    RaceOverPopUpModel BuildModel() override { return _built; }

private:
    RaceOverPopUpModel _built;
    MatchConfig _matchConfig;
    std::function<void()> _backToMenu;
};

}  // namespace torvane::screens
