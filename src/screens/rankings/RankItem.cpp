#include "screens/rankings/RankItem.h"

#include <optional>

#include "foundation/text/Utils.h"
#include "platform/engine/core/Entity.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "views/ViewBinder.h"

namespace torvane::screens {

using platform::ui::Image;
using platform::ui::Text;

RankItem& RankItem::On(const platform::ui::UiInstance& instance) {
    auto* item = instance.root()->AddComponent<RankItem>();
    views::ViewBinder(instance)
        .Bind("_place", item->_place)
        .Bind("_name", item->_name)
        .Bind("_time", item->_time)
        .Bind("_trophies", item->_trophies)
        .Bind("_carLevel", item->_carLevel)
        .Bind("_flag", item->_flag)
        .Bind("_car", item->_car)
        .Bind("_nameBg", item->_nameBg)
        .Bind("_placeBg", item->_placeBg)
        .Bind("_timeGroup", item->_timeGroup)
        .Bind("_trophyGroup", item->_trophyGroup)
        .Check();
    item->_placeBgTemplateColor = item->_placeBg->color();
    item->_nameBgTemplateColor = item->_nameBg->color();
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
