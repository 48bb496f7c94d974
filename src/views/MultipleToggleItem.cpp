/*
 * Makes one toggle from the template for each option in the model and passes its presses on as the
 * option's index. Bind has to come before the build, which needs both the template and the content
 * parent. The build happens once, so later models change the looks of the existing toggles but not
 * their number.
 */
#include "views/MultipleToggleItem.h"

#include "foundation/text/Utils.h"
#include "platform/engine/core/Entity.h"
#include "platform/ui/Text.h"

namespace torvane::views {

void MultipleToggleItem::Bind(platform::ui::Text* title, std::shared_ptr<const platform::ui::UiTemplate> itemTemplate,
                              platform::ui::RectTransform* content) {
    _title = title;
    _itemTemplate = std::move(itemTemplate);
    _content = content;
}

void MultipleToggleItem::Setup(const MultipleToggleItemModel& model) {
    if (auto* title = _title.Get()) title->SetText(LocalizedText(model.NameKey));
    CreateItems(model);
}

void MultipleToggleItem::CreateItems(const MultipleToggleItemModel& model) {
    // Leaving here without a template or content keeps _built false, so a call after Bind can
    // still build.
    if (_built || !_itemTemplate || !_content) return;
    _built = true;
    for (std::size_t i = 0; i < model.Items.size(); ++i) {
        const platform::ui::UiInstance instance = _itemTemplate->Instantiate(_content.Get());
        Utils::ResetLocal(*instance.root()->transform());
        instance.root()->SetActive(true);
        ToggleItem& item = ToggleItem::On(instance);
        item.Setup(model.Items[i]);
        // The handler holds a Ref instead of a bare pointer, so a press that comes after the row
        // is gone does nothing.
        platform::engine::Ref<MultipleToggleItem> self(this);
        const int index = static_cast<int>(i);
        item.EventToggle.Subscribe([self, index] {
            if (auto* row = self.Get()) row->OnTogglePressed.Invoke(index);
        });
        _items.emplace_back(&item);
    }
}

void MultipleToggleItem::SetEnabled(const MultipleToggleItemModel& model) {
    if (!_built) {
        CreateItems(model);
        return;
    }
    // With three items built and five listed, the last two entries are ignored.
    for (std::size_t i = 0; i < _items.size() && i < model.Items.size(); ++i) {
        if (auto* item = _items[i].Get()) item->Set(model.Items[i].Enabled);
    }
}

}  // namespace torvane::views
