#pragma once

#include <string>

#include "config/items/ItemData.h"

namespace torvane {

// The base of the car and part records: an item with a description and a store preview.
class CollectibleItemData : public ItemData {
public:
    const std::string& DescriptionKey() const { return _descriptionKey; }
    // The description in the current language; a missing key gives the key itself.
    std::string Description() const;
    // Resource name of the object template shown as the item's store preview.
    const std::string& StorePreviewPrefabName() const { return _storePreviewPrefabName; }

protected:
    friend struct JsonMap<CollectibleItemData>;

    std::string _descriptionKey;
    std::string _storePreviewPrefabName;
};

}  // namespace torvane
