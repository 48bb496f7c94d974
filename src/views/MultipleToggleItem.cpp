#include "views/MultipleToggleItem.h"

#include "foundation/text/Utils.h"
#include "platform/engine/core/Entity.h"
#include "platform/ui/Text.h"

namespace torvane::views {

void MultipleToggleItem::Bind(platform::ui::Text* title, std::shared_ptr<const platform::ui::UiTemplate> itemTemplate,
                              platform::ui::RectTransform* content) {
    title_ = title;
    itemTemplate_ = std::move(itemTemplate);
    content_ = content;
}

void MultipleToggleItem::Setup(const MultipleToggleItemModel& model) {
    if (auto* title = title_.Get()) title->SetText(LocalizedText(model.NameKey));
    CreateItems(model);
}

void MultipleToggleItem::CreateItems(const MultipleToggleItemModel& model) {
    if (built_ || !itemTemplate_ || !content_) return;
    built_ = true;
    for (std::size_t i = 0; i < model.Items.size(); ++i) {
        const platform::ui::UiInstance instance = itemTemplate_->Instantiate(content_.Get());
        Utils::ResetLocal(*instance.root()->transform());
        instance.root()->SetActive(true);
        ToggleItem& item = ToggleItem::On(instance);
        item.Setup(model.Items[i]);
        platform::engine::Ref<MultipleToggleItem> self(this);
        const int index = static_cast<int>(i);
        item.EventToggle.Subscribe([self, index] {
            if (auto* row = self.Get()) row->OnTogglePressed.Invoke(index);
        });
        items_.emplace_back(&item);
    }
}

void MultipleToggleItem::SetEnabled(const MultipleToggleItemModel& model) {
    if (!built_) {
        CreateItems(model);
        return;
    }
    for (std::size_t i = 0; i < items_.size() && i < model.Items.size(); ++i) {
        if (auto* item = items_[i].Get()) item->Set(model.Items[i].Enabled);
    }
}

}  // namespace torvane::views
