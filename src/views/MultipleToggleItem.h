#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/core/Behaviour.h"
#include "platform/engine/core/Event.h"
#include "platform/engine/core/Ref.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTemplate.h"
#include "views/ToggleItem.h"

namespace torvane::platform::ui {
class Text;
}

namespace torvane::views {

struct MultipleToggleItemModel {
    // Localisation key of the row's title.
    std::string NameKey;
    // One per option, in display order.
    std::vector<ToggleItemModel> Items;
};

// A titled row of toggle items made from a toggle template, used as a radio group: it reports
// which item was pressed by index, and its owner sets the looks.
class MultipleToggleItem final : public platform::engine::Behaviour {
public:
    void Bind(platform::ui::Text* title, std::shared_ptr<const platform::ui::UiTemplate> itemTemplate,
              platform::ui::RectTransform* content);

    // The title takes its text; the items are built on the first call only.
    void Setup(const MultipleToggleItemModel& model);
    void CreateItems(const MultipleToggleItemModel& model);
    // Sets the looks of the built items from the model, building them first when none are. A
    // model listing fewer items than were built sets only those it lists.
    void SetEnabled(const MultipleToggleItemModel& model);

    const std::vector<platform::engine::Ref<ToggleItem>>& items() const { return _items; }

    platform::engine::Event<int> OnTogglePressed;

private:
    platform::engine::Ref<platform::ui::Text> _title;
    std::shared_ptr<const platform::ui::UiTemplate> _itemTemplate;
    platform::engine::Ref<platform::ui::RectTransform> _content;
    std::vector<platform::engine::Ref<ToggleItem>> _items;
    bool _built = false;
};

}  // namespace torvane::views
