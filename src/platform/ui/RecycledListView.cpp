/*
 * Shows a long list with few rows by reusing those that scroll out of view. SetItemCount and
 * RefreshRows only leave a mark; ApplyLayout does the work, sizing the content, finding the
 * visible index range from its scroll position, freeing rows outside it and placing rows for
 * indices that have none. A row with index -1 is hidden and free to take.
 */
#include "platform/ui/RecycledListView.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Entity.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

namespace torvane::platform::ui {

// The item count, the made rows and bindRow are left out, so a copy starts empty and needs its own
// binding and SetItemCount.
RecycledListView::RecycledListView(const RecycledListView& other)
    : engine::Behaviour(other),
      LayoutController(other),
      rowTemplate(other.rowTemplate),
      rowHeight(other.rowHeight),
      spacing(other.spacing),
      scrollRect(other.scrollRect) {}

ScrollRect* RecycledListView::Scroll() const { return scrollRect ? scrollRect.Get() : GetComponent<ScrollRect>(); }

void RecycledListView::SetItemCount(int count) {
    _itemCount = std::max(count, 0);
    _rebindAll = true;
}

void RecycledListView::ScrollTo(int index) {
    ScrollRect* scroll = Scroll();
    if (!scroll || !scroll->content) return;
    const RectTransform* view = scroll->viewport ? scroll->viewport.Get() : &RectTransform::Of(*entity());
    const float total = std::max(static_cast<float>(_itemCount) * pitch() - spacing, 0.0f);
    // The furthest scroll puts the last row at the view's bottom: 200 rows at a pitch of 100 in a
    // view 400 tall stop at 19600, so ScrollTo(198) lands there and not at 19800.
    const float most = std::max(total - view->rect().height, 0.0f);
    scroll->StopMovement();
    scroll->content->SetAnchoredPosition(
        {scroll->content->anchoredPosition().x, std::clamp(static_cast<float>(index) * pitch(), 0.0f, most)});
}

const UiInstance* RecycledListView::RowOf(int index) const {
    for (const Row& row : _rows) {
        // The second test keeps a request for -1 from matching a free row. The pointer leads into
        // _rows, so it must not be held across a layout pass, which may add or erase rows.
        if (row.index == index && row.index >= 0) return &row.instance;
    }
    return nullptr;
}

void RecycledListView::Place(Row& row, int index) {
    row.index = index;
    RectTransform& rect = RectTransform::Of(*row.instance.root());
    rect.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    rect.SetPivot({0.5f, 1.0f});
    rect.SetSizeDelta({0.0f, rowHeight});
    rect.SetAnchoredPosition({0.0f, -static_cast<float>(index) * pitch()});
    row.instance.root()->SetActive(true);
    if (bindRow) bindRow(row.instance, index);
}

void RecycledListView::ApplyLayout() {
    ScrollRect* scroll = Scroll();
    if (!scroll || !scroll->content || !rowTemplate || !(rowHeight > 0.0f)) return;
    // Drops rows whose root object is gone before the code below uses root() unchecked.
    std::erase_if(_rows, [](const Row& row) { return !row.instance.root(); });
    RectTransform& content = *scroll->content;
    const RectTransform& view = scroll->viewport ? *scroll->viewport : RectTransform::Of(*entity());
    content.SetAnchorMin({content.anchorMin().x, 1.0f});
    content.SetAnchorMax({content.anchorMax().x, 1.0f});
    content.SetPivot({content.pivot().x, 1.0f});
    content.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, std::max(static_cast<float>(_itemCount) * pitch() - spacing, 0.0f));

    // The content's top stands `scrolled` above the viewport's top.
    const float scrolled = std::max(content.anchoredPosition().y, 0.0f);
    // Scrolled 250 at a pitch of 100 with a view 400 tall, first is 2 and last is ceil(6.5) - 1 =
    // 6, so rows partly in view at either end are included. With no items, last becomes -1 and the
    // loop places nothing.
    int first = static_cast<int>(std::floor(scrolled / pitch()));
    int last = static_cast<int>(std::ceil((scrolled + view.rect().height) / pitch())) - 1;
    first = std::clamp(first, 0, _itemCount);
    last = std::min(last, _itemCount - 1);

    // Rows are freed before new indices are served, so that one leaving the view can be reused in
    // the same pass instead of a new one being made.
    for (Row& row : _rows) {
        if (row.index >= 0 && (row.index < first || row.index > last)) {
            row.index = -1;
            row.instance.root()->SetActive(false);
        }
    }
    for (int index = first; index <= last; ++index) {
        const auto shown = std::find_if(_rows.begin(), _rows.end(), [&](const Row& row) { return row.index == index; });
        if (shown != _rows.end()) {
            if (_rebindAll && bindRow) bindRow(shown->instance, index);
            continue;
        }
        auto free = std::find_if(_rows.begin(), _rows.end(), [](const Row& row) { return row.index < 0 && row.instance.root(); });
        if (free == _rows.end()) {
            _rows.push_back(Row{rowTemplate->Instantiate(&content), -1});
            free = _rows.end() - 1;
        }
        Place(*free, index);
    }
    _rebindAll = false;
}

}  // namespace torvane::platform::ui
