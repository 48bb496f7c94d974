#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/IdTable.h"
#include "config/items/ProfileImageData.h"
#include "platform/engine/core/Routine.h"
#include "platform/engine/core/ScriptBehaviour.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector2.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiTemplate.h"

namespace torvane::platform::ui {
class Image;
class RectTransform;
class Text;
}  // namespace torvane::platform::ui

namespace torvane::screens {

// One opponent seat of the finding-match pop-up: a reel of two picture strips, one above the
// other, scrolling random profile pictures until the opponent is known; then it lands on the
// opponent's picture and shows name, flag, car and level.
class OpponentRoller final : public platform::engine::ScriptBehaviour {
public:
    static constexpr std::string_view kTemplateName = "OpponentRoller";
    static constexpr std::string_view LevelKey = "item.level";

    // UI units per second.
    float _rollSpeed = 300.0f;
    platform::engine::Color _2placeBgColor{0.62f, 0.66f, 0.72f, 1.0f};
    platform::engine::Color _3placeBgColor{0.70f, 0.42f, 0.22f, 1.0f};

    static OpponentRoller& On(const platform::ui::UiInstance& instance);

    // The rest position of strip 2 is its template position, taken here.
    // index: the seat, 1 for the first opponent (seat 0 is the player's own card).
    void Setup(const std::shared_ptr<const IdTable<ProfileImageData>>& profileImages, int index);
    // averageLevel: the deck's mean level, shown one higher.
    void FinishRoll(std::shared_ptr<const platform::ui::Sprite> opponentImg, const std::string& name,
                    std::shared_ptr<const platform::ui::Sprite> flag, std::shared_ptr<const platform::ui::Sprite> car, float averageLevel);
    void Reset();

    bool Rolling() const { return _rolling; }
    // The reel stands still on the opponent.
    bool Landed() const { return _landed; }
    const platform::ui::Text& Name() const { return *_name; }
    const platform::ui::Text& Place() const { return *_place; }

protected:
    void Update() override;

private:
    void MoveStrips();
    bool AtBottom(const platform::ui::RectTransform& strip) const;
    std::shared_ptr<const platform::ui::Sprite> RandomImage() const;
    platform::engine::Routine FinishRollTask(std::shared_ptr<const platform::ui::Sprite> opponentImg);

    platform::ui::RectTransform* _rect1 = nullptr;
    platform::ui::RectTransform* _rect2 = nullptr;
    platform::ui::Image* _img1 = nullptr;
    platform::ui::Image* _img2 = nullptr;
    platform::ui::Text* _place = nullptr;
    platform::ui::Text* _name = nullptr;
    platform::ui::Text* _carLevel = nullptr;
    platform::ui::Image* _flag = nullptr;
    platform::ui::Image* _car = nullptr;
    platform::ui::Image* _nameBg = nullptr;
    platform::ui::Image* _placeBg = nullptr;
    platform::engine::Entity* _carGroup = nullptr;
    bool _rolling = false;
    bool _landed = false;
    platform::engine::Vector2 _resetPos;
    std::vector<std::shared_ptr<ProfileImageData>> _profileImages;
    platform::engine::RoutineHandle _finish;
};

}  // namespace torvane::screens
