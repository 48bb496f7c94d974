#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "config/chests/StorePackData.h"
#include "foundation/core/UniqueId.h"
#include "platform/engine/core/Behaviour.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiTemplate.h"

namespace torvane::platform::ui {
class Image;
class Text;
class UiAnimation;
}  // namespace torvane::platform::ui

namespace torvane::screens {

// One tile of the store: a pack's picture, title and price, the currency look of its
// category, and a flash played after a purchase. A press hands the tile to its caller.
class PackItem final : public platform::engine::Behaviour {
public:
    static constexpr std::string_view kTemplateName = "PackItem";
    // Beyond the flash animation's own length, before the flash hides.
    static constexpr float FlashTail = 0.1f;

    // A tile on the root of an instance of the tile template; the button on the root presses it.
    static PackItem& On(const platform::ui::UiInstance& instance);

    void Setup(UniqueId packId, const std::string& title, const std::string& price, std::shared_ptr<const platform::ui::Sprite> picture,
               StorePackData::PackCategory category, std::function<void(PackItem&)> onClick);
    void OnButtonClick();
    void Flash();

    const UniqueId& PackId() const { return _packId; }
    bool Flashing() const;

protected:
    void Update() override;

private:
    platform::ui::Text* _title = nullptr;
    platform::ui::Text* _price = nullptr;
    platform::ui::Image* _picture = nullptr;
    platform::engine::Entity* _softCurrencyGroup = nullptr;
    platform::engine::Entity* _hardCurrencyGroup = nullptr;
    platform::engine::Entity* _flashFeedback = nullptr;
    platform::ui::UiAnimation* _flashTween = nullptr;
    std::function<void(PackItem&)> _onClick;
    UniqueId _packId;
    // Seconds until the flash hides; below 0 while none runs.
    float _flashLeft = -1.0f;
};

}  // namespace torvane::screens
