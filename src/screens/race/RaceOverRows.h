#pragma once

#include <array>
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

// One lap of a race-over list: its number and its time.
class LapElement final : public platform::engine::Behaviour {
public:
    static constexpr std::string_view kTemplateName = "LapElement";

    // A row on the root of an instance of the row template, bound to its named objects.
    static LapElement& On(const platform::ui::UiInstance& instance);

    // time in seconds, shown as mm:ss.fff.
    void Setup(int lap, float time);

private:
    platform::ui::Text* _lap = nullptr;
    platform::ui::Text* _time = nullptr;
};

// One car of a race-over ranking: place, name, flag and profile image, its backgrounds tinted by
// whose car it is.
class RankingElement final : public platform::engine::Behaviour {
public:
    static constexpr std::string_view kTemplateName = "RankingElement";

    struct LocalizationKeys {
        // The same suffix after every place.
        std::string GenericPositionSufix = "race_over.position_suffix";
    };

    static RankingElement& On(const platform::ui::UiInstance& instance);

    void Setup(int pos, const std::string& name, bool local, std::shared_ptr<const platform::ui::Sprite> flag,
               std::shared_ptr<const platform::ui::Sprite> profileImage);

    platform::engine::Color localPlayerColor{0.18f, 0.62f, 0.36f, 1.0f};
    platform::engine::Color enemyColorPlayerColor{0.10f, 0.16f, 0.22f, 1.0f};
    LocalizationKeys _localizationKeys;

private:
    platform::ui::Text* _position = nullptr;
    platform::ui::Text* _name = nullptr;
    platform::ui::Image* _flag = nullptr;
    platform::ui::Image* _profileImage = nullptr;
    std::array<platform::ui::Image*, 2> _bgs{};
};

}  // namespace torvane::screens
