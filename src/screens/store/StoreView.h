#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/Event.h"
#include "platform/ui/UiTemplate.h"
#include "screens/store/PackItem.h"
#include "screens/store/StoreModel.h"
#include "views/AView.h"

namespace torvane::platform::ui {
class RectTransform;
}

namespace torvane::screens {

// The store's list: a "Diamonds" section of the hard-currency packs, a "Coins" section of the
// soft-currency ones, and an end piece; packs of other categories are not shown. A set-up with
// as many packs of each section as the list shows sets its tiles up again in place (a view
// from the pool, a resync with the same packs); any other builds the list anew.
class StoreView final : public views::AView<StoreModel> {
public:
    static constexpr std::string_view kClassName = "StoreView";
    static constexpr std::string_view kDivisorTemplate = "StoreDivisor";
    static constexpr std::string_view kEndTemplate = "StoreEnd";

    void Setup(const StoreModel& model) override;
    void Present(bool) override { Show(); }
    void Dismiss() override { Hide(); }

    void OnClick(PackItem& item) { OnClickItem.Invoke(item); }
    void Back() { OnBack.Invoke(); }

    // The tiles in list order.
    const std::vector<PackItem*>& Items() const { return _items; }
    PackItem* Find(const UniqueId& packId) const;

    platform::engine::Event<PackItem&> OnClickItem;
    platform::engine::Event<> OnBack;

protected:
    void OnAttached() override;

private:
    void Clear();
    void CreateList(const StoreModel& model);
    // The model's packs of the two sections, in list order.
    static std::vector<const StoreModel::Pack*> Listed(const StoreModel& model);
    void SetupItem(PackItem& item, const StoreModel::Pack& pack);
    // A copy of the piece at the end of the list, placed and shown.
    platform::ui::UiInstance Place(const platform::ui::UiTemplate& piece);
    void AddSection(const StoreModel& model, const std::string& title, StorePackData::PackCategory category);

    std::shared_ptr<const platform::ui::UiTemplate> _storeItemTemplate;
    std::shared_ptr<const platform::ui::UiTemplate> _storeDivisorTemplate;
    std::shared_ptr<const platform::ui::UiTemplate> _storeEndTemplate;
    platform::ui::RectTransform* _content = nullptr;
    std::vector<PackItem*> _items;
    bool _built = false;
    std::size_t _hardCount = 0;
    std::size_t _softCount = 0;
};

}  // namespace torvane::screens
