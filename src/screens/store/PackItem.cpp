/*
 * Fills a store pack's card, passes its clicks on and flashes it for a limited time. On builds the
 * item on a template instance and must come before Setup, which writes to the widgets bound there.
 * Flash starts a countdown that Update runs down and ends.
 */
#include "screens/store/PackItem.h"

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiAnimation.h"
#include "views/ViewBinder.h"

namespace torvane::screens {

PackItem& PackItem::On(const platform::ui::UiInstance& instance) {
    platform::engine::Entity& root = *instance.root();
    auto* item = root.AddComponent<PackItem>();
    views::ViewBinder(instance)
        .Bind("_title", item->_title)
        .Bind("_price", item->_price)
        .Bind("_picture", item->_picture)
        .Bind("_softCurrencyGroup", item->_softCurrencyGroup)
        .Bind("_hardCurrencyGroup", item->_hardCurrencyGroup)
        .Bind("_flashFeedback", item->_flashFeedback)
        .Bind("_flashFeedback", item->_flashTween)
        .Check();
    item->_flashFeedback->SetActive(false);
    if (auto* button = root.GetComponent<platform::ui::Button>()) {
        // The click handler holds a Ref and looks the item up at each press, so a press after the
        // item is gone does nothing.
        platform::engine::Ref<PackItem> self(item);
        button->onClick.Subscribe([self] {
            if (auto* pressed = self.Get()) pressed->OnButtonClick();
        });
    }
    return *item;
}

void PackItem::Setup(UniqueId packId, const std::string& title, const std::string& price,
                     std::shared_ptr<const platform::ui::Sprite> picture, StorePackData::PackCategory category,
                     std::function<void(PackItem&)> onClick) {
    _packId = packId;
    _title->SetText(title);
    _price->SetText(price);
    _picture->SetSprite(std::move(picture));
    // Any other category leaves both currency groups hidden.
    _softCurrencyGroup->SetActive(category == StorePackData::PackCategory::Soft);
    _hardCurrencyGroup->SetActive(category == StorePackData::PackCategory::Hard);
    _onClick = std::move(onClick);
}

void PackItem::OnButtonClick() {
    if (_onClick) _onClick(*this);
}

void PackItem::Flash() {
    _flashFeedback->SetActive(true);
    _flashTween->Play();
    // Calling Flash again during a flash restarts the full time.
    _flashLeft = _flashTween->passDuration() + FlashTail;
}

bool PackItem::Flashing() const { return _flashLeft >= 0.0f; }

void PackItem::Update() {
    // A negative time means no flash is running, so the stop below happens once, on the frame that
    // crosses zero.
    if (_flashLeft < 0.0f) return;
    _flashLeft -= platform::engine::Time::deltaTime();
    if (_flashLeft >= 0.0f) return;
    _flashTween->Stop();
    _flashFeedback->SetActive(false);
}

}  // namespace torvane::screens
