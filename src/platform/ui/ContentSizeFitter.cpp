/*
 * Sets the object's own width and height from the preferred sizes that a layout group or text on
 * it reports, each axis only while its flag is on.
 */
#include "platform/ui/ContentSizeFitter.h"

#include "platform/engine/core/Entity.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace torvane::platform::ui {

void ContentSizeFitter::ApplyLayout() {
    RectTransform& own = RectTransform::Of(*entity());
    auto* row = GetComponent<HorizontalLayoutGroup>();
    auto* text = GetComponent<Text>();
    if (fitWidth) {
        // A disabled row is passed over, so a text on the same object can still give the width;
        // with neither, the width stays as it was.
        if (row && row->enabled()) {
            own.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, row->preferredWidth());
        } else if (text) {
            own.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, text->preferredWidth());
        }
    }
    if (fitHeight) {
        // Height has its own sources, tried in this order: column, grid, text. A row is not asked
        // for it.
        if (auto* column = GetComponent<VerticalLayoutGroup>(); column && column->enabled()) {
            own.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, column->preferredHeight());
        } else if (auto* grid = GetComponent<GridLayoutGroup>(); grid && grid->enabled()) {
            own.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, grid->preferredHeight());
        } else if (text) {
            own.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, text->preferredHeight());
        }
    }
}

}  // namespace torvane::platform::ui
