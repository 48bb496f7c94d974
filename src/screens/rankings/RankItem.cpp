#include "screens/rankings/RankItem.h"

#include <optional>

#include "foundation/text/Utils.h"
#include "platform/engine/core/Entity.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace torvane::screens {

using platform::ui::Image;
using platform::ui::Text;

RankItem& RankItem::On(const platform::ui::UiInstance& instance) {
    auto* item = instance.root()->AddComponent<RankItem>();
    item->_place = &instance.Get<Text>("_place");
    item->_name = &instance.Get<Text>("_name");
    item->_time = &instance.Get<Text>("_time");
    item->_trophies = &instance.Get<Text>("_trophies");
    item->_carLevel = &instance.Get<Text>("_carLevel");
    item->_flag = &instance.Get<Image>("_flag");
    item->_car = &instance.Get<Image>("_car");
    item->_nameBg = &instance.Get<Image>("_nameBg");
    item->_placeBg = &instance.Get<Image>("_placeBg");
    item->_placeBgTemplateColor = item->_placeBg->color();
    item->_nameBgTemplateColor = item->_nameBg->color();
    item->_timeGroup = &instance.Object("_timeGroup");
    item->_trophyGroup = &instance.Object("_trophyGroup");
    return *item;
}

void RankItem::Setup(RankMemberInfo rankMemberInfo, bool time) {
    _rankMemberInfo = std::move(rankMemberInfo);
    const RankMemberInfo& info = _rankMemberInfo;
    _place->SetText(std::to_string(info.Rank));
    _name->SetText(info.Name);
    _flag->SetSprite(info.Flag);

    std::optional<platform::engine::Color> tint;
    if (info.Rank == 1) tint = _1placeBgColor;
    if (info.Rank == 2) tint = _2placeBgColor;
    if (info.Rank == 3) tint = _3placeBgColor;
    // The player finds his own row first, whatever his place.
    if (info.PublicId) tint = _playerNameBgColor;
    _placeBg->SetColor(tint.value_or(_placeBgTemplateColor));
    _nameBg->SetColor(tint.value_or(_nameBgTemplateColor));

    _timeGroup->SetActive(time);
    _trophyGroup->SetActive(!time);
    if (time) {
        _time->SetText(Utils::FormatFixed(info.Time, 2));
        _car->SetSprite(info.SelectedCarThumb);
        _carLevel->SetText(info.SelectedCarLevel);
    } else {
        _trophies->SetText(std::to_string(info.Trophies));
    }
}

}  // namespace torvane::screens
