#pragma once

#include "config/items/ItemData.h"
#include "config/json/JsonMapFwd.h"
#include "platform/engine/math/Color.h"

namespace torvane {

// A currency record: an item with the colour the interface shows it in.
class CurrencyItemData : public ItemData {
public:
    const platform::engine::Color& UiColor() const { return _uiColor; }

private:
    friend struct JsonMap<CurrencyItemData>;

    platform::engine::Color _uiColor;
};

}  // namespace torvane
