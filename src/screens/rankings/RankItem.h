#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/core/Behaviour.h"
#include "platform/engine/math/Color.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiTemplate.h"

namespace torvane::platform::ui {
class Image;
class Text;
}  // namespace torvane::platform::ui

namespace torvane::screens {

// One row of the rankings: place, name and flag, then either a best lap with its car or a
// trophy count.
class RankItem final : public platform::engine::Behaviour {
public:
    static constexpr std::string_view kTemplateName = "RankItem";

    // What a row shows, built by the caller.
    struct RankMemberInfo {
        std::string Name;
        int Rank = 0;
        std::shared_ptr<const platform::ui::Sprite> SelectedCarThumb;
        // Already formatted.
        std::string SelectedCarLevel;
        // Seconds.
        float Time = 0.0f;
        // The local player's own entry.
        bool PublicId = false;
        int Trophies = 0;
        std::shared_ptr<const platform::ui::Sprite> Flag;
    };

    // A row on the root of an instance of the row template, bound to its named objects.
    static RankItem& On(const platform::ui::UiInstance& instance);

    void Setup(RankMemberInfo rankMemberInfo, bool time);
    const RankMemberInfo& MemberInfo() const { return _rankMemberInfo; }

    platform::engine::Color _playerNameBgColor{0.18f, 0.62f, 0.36f, 1.0f};
    platform::engine::Color _1placeBgColor{0.85f, 0.65f, 0.13f, 1.0f};
    platform::engine::Color _2placeBgColor{0.62f, 0.66f, 0.72f, 1.0f};
    platform::engine::Color _3placeBgColor{0.70f, 0.42f, 0.22f, 1.0f};

private:
    platform::ui::Text* _place = nullptr;
    platform::ui::Text* _name = nullptr;
    platform::ui::Text* _time = nullptr;
    platform::ui::Text* _trophies = nullptr;
    platform::ui::Text* _carLevel = nullptr;
    platform::ui::Image* _flag = nullptr;
    platform::ui::Image* _car = nullptr;
    platform::ui::Image* _nameBg = nullptr;
    platform::ui::Image* _placeBg = nullptr;
    platform::engine::Entity* _timeGroup = nullptr;
    platform::engine::Entity* _trophyGroup = nullptr;
    // The template's own tints, which places below 3 keep however often the row is set up.
    platform::engine::Color _placeBgTemplateColor;
    platform::engine::Color _nameBgTemplateColor;
    RankMemberInfo _rankMemberInfo;
};

}  // namespace torvane::screens
