#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/core/Behaviour.h"
#include "platform/engine/core/CloneMap.h"
#include "platform/engine/core/Ref.h"
#include "platform/ui/LayoutController.h"
#include "platform/ui/UiTemplate.h"

namespace torvane::platform::ui {

class ScrollRect;

// A vertical list of many items on a scroll view that makes rows from `rowTemplate` only for
// the items in view and hands a row that leaves the view to the next item that enters it:
// a list of 200 rankings has as many rows as fit in the viewport, plus one for the item half
// scrolled in. Rows are `rowHeight` tall, `spacing` apart, stretched across the content.
//
// The content is pinned to the viewport's top (its anchors' and pivot's y are driven) and its
// height follows the item count, so the scroll view scrolls the whole list. Each layout pass
// of the canvas places the rows for the current scroll; `bindRow` fills a row whenever it
// takes an item (and for every row in view after SetItemCount or RefreshRows).
class RecycledListView final : public engine::Behaviour, public LayoutController {
public:
    RecycledListView() = default;
    RecycledListView(const RecycledListView& other);

    std::shared_ptr<const UiTemplate> rowTemplate;
    float rowHeight = 100.0f;
    float spacing = 0.0f;
    // The scroll view on the same object when unset.
    engine::Ref<ScrollRect> scrollRect;
    std::function<void(const UiInstance& row, int index)> bindRow;

    int itemCount() const { return _itemCount; }
    // Rows in view are filled again on the next layout pass.
    void SetItemCount(int count);
    void RefreshRows() { _rebindAll = true; }
    // Scrolls so that the item stands at the top of the viewport (as far as the list goes).
    void ScrollTo(int index);

    // Rows made so far; they are never destroyed by the list.
    int rowsMade() const { return static_cast<int>(_rows.size()); }
    // The row showing that item, or null when it is out of view.
    const UiInstance* RowOf(int index) const;

    void ApplyLayout() override;

protected:
    void OnCloned(const engine::CloneMap& map) override { scrollRect = map.Map(scrollRect); }

private:
    struct Row {
        UiInstance instance;
        int index = -1;
    };

    ScrollRect* Scroll() const;
    float pitch() const { return rowHeight + spacing; }
    void Place(Row& row, int index);

    int _itemCount = 0;
    bool _rebindAll = false;
    std::vector<Row> _rows;
};

}  // namespace torvane::platform::ui
