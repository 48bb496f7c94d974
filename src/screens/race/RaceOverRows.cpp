#include "screens/race/RaceOverRows.h"

#include "foundation/text/Utils.h"
#include "platform/engine/core/Entity.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "views/ToggleItem.h"
#include "views/ViewBinder.h"

namespace torvane::screens {

LapElement& LapElement::On(const platform::ui::UiInstance& instance) {
    auto* element = instance.root()->AddComponent<LapElement>();
    views::ViewBinder(instance).Bind("_lap", element->_lap).Bind("_time", element->_time).Check();
    return *element;
}

void LapElement::Setup(int lap, float time) {
    _lap->SetText(std::to_string(lap));
    _time->SetText(Utils::FormatTimeForRacing(time));
}

RankingElement& RankingElement::On(const platform::ui::UiInstance& instance) {
    auto* element = instance.root()->AddComponent<RankingElement>();
    views::ViewBinder(instance)
        .Bind("_position", element->_position)
        .Bind("_name", element->_name)
        .Bind("_flag", element->_flag)
        .Bind("_profileImage", element->_profileImage)
        .Bind("_bg", element->_bgs[0])
        .Bind("_positionBg", element->_bgs[1])
        .Check();
    return *element;
}

void RankingElement::Setup(int pos, const std::string& name, bool local, std::shared_ptr<const platform::ui::Sprite> flag,
                           std::shared_ptr<const platform::ui::Sprite> profileImage) {
    _position->SetText(std::to_string(pos) + views::LocalizedText(_localizationKeys.GenericPositionSufix));
    _name->SetText(name);
    for (platform::ui::Image* background : _bgs) background->SetColor(local ? localPlayerColor : enemyColorPlayerColor);
    _flag->SetSprite(std::move(flag));
    _profileImage->SetSprite(std::move(profileImage));
}

}  // namespace torvane::screens
