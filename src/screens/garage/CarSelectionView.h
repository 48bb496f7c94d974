#pragma once

#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "foundation/core/UniqueId.h"
#include "platform/engine/core/Event.h"
#include "screens/garage/CarItem.h"
#include "screens/garage/CarSelectionModel.h"
#include "views/AView.h"

namespace torvane::views {
class SnapScroll;
}

namespace torvane::screens {

// Every configured car as a tile in a strip that snaps to one tile at a time, and the panel of
// the car in the middle with its select button. The tiles are made at the view's first set-up
// and kept while the view lives in the pool.
class CarSelectionView final : public views::AView<CarSelectionModel> {
public:
    static constexpr std::string_view kClassName = "CarSelectionView";

    void Setup(const CarSelectionModel& model) override;
    void UpdateModelSelected(UniqueId carId);
    void SnapToSelected();
    void Present(bool) override;
    void Dismiss() override { Hide(); }
    void Back() { OnBack.Invoke(); }

    // The strip reported (old, new): the panel alone is redrawn.
    void SnapScrollElementChanged(int oldIndex, int newIndex);

    const CarItem& Panel() const { return _carItemInfoView; }
    const std::vector<UniqueId>& TileOrder() const { return _carMiniatureViews; }
    const CarItemMiniatureView* Tile(const UniqueId& carId) const;
    const CarSelectionModel& Model() const { return _carSelectionModelCache; }

    platform::engine::Event<UniqueId> OnSelectedCarChanged;
    platform::engine::Event<> OnBack;

protected:
    void OnAttached() override;

private:
    void CreateTiles();
    void UpdateViews();
    void UpdatePanel();

    std::shared_ptr<const platform::ui::UiTemplate> _tileTemplate;
    views::SnapScroll* _snapScrollRect = nullptr;
    CarItem _carItemInfoView;
    CarSelectionModel _carSelectionModelCache;
    std::vector<UniqueId> _carMiniatureViews;
    std::optional<std::map<UniqueId, CarItemMiniatureView*>> _carMiniatureViewPerCarId;
};

}  // namespace torvane::screens
