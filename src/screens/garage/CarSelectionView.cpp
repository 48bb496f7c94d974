/*
 * Shows the cars as a snapping strip of tiles with a panel for the focused one. The view keeps its
 * own copy of the model and draws from it, so a selection or focus change edits the copy and
 * redraws without a new model. Two ids drive it: SelectedCarId marks the deck's car on tiles and
 * panel, while FocusedCarId picks the car in the panel and follows the strip. _carMiniatureViews
 * maps a strip index to a car id, and _carMiniatureViewPerCarId maps an id to its tile.
 */
#include "screens/garage/CarSelectionView.h"

#include <algorithm>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "views/SnapScroll.h"
#include "views/ViewBinder.h"

namespace torvane::screens {

void CarSelectionView::OnAttached() {
    platform::engine::Entity* panel = nullptr;
    views::ViewBinder(instance()).Bind("_snapScrollRect", _snapScrollRect).Bind("_carItemInfoView", panel).Check();
    _carItemInfoView.Bind(*panel);
    _tileTemplate = platform::ui::UiTemplate::LoadOrThrow(CarItemMiniatureView::kTemplateName);
    _carItemInfoView.EventSelected.Subscribe([this](UniqueId id) {
        // A selection is passed on only while the view is active in the hierarchy.
        if (entity()->activeInHierarchy()) OnSelectedCarChanged.Invoke(id);
    });
    OnClick("_selectButton", [this] { _carItemInfoView.SelectCar(); });
    OnClick("_backButton", [this] { Back(); });
}

void CarSelectionView::Setup(const CarSelectionModel& model) {
    _carSelectionModelCache = model;
    // The empty optional means that no tiles were made yet. Later models reuse the tiles, and
    // UpdateViews passes over a car that has none.
    if (!_carMiniatureViewPerCarId) CreateTiles();
    UpdateViews();
}

void CarSelectionView::CreateTiles() {
    _carMiniatureViews.clear();
    _carMiniatureViewPerCarId.emplace();
    auto* content = _snapScrollRect->content.Get();
    for (const auto& [id, car] : _carSelectionModelCache.Cars) {
        CarItemMiniatureView& tile = CarItemMiniatureView::On(_tileTemplate->Instantiate(content));
        auto* transform = tile.entity()->transform();
        transform->SetLocalPosition({});
        transform->SetLocalRotation(platform::engine::Quaternion::Identity());
        transform->SetLocalScale({1.0f, 1.0f, 1.0f});
        tile.entity()->SetActive(true);
        // The strip may have started before its tiles were made: a tap snaps to the tile all the same.
        if (auto* button = tile.entity()->GetComponent<platform::ui::Button>()) {
            // Taken before the push_back below, so it equals this tile's place in
            // _carMiniatureViews: the third tile gets 2. The strip's indices and that vector must
            // stay in step.
            const int index = static_cast<int>(_carMiniatureViews.size());
            button->onClick.Subscribe([this, index] { _snapScrollRect->SnapToTarget(index, false); });
        }
        (*_carMiniatureViewPerCarId)[id] = &tile;
        _carMiniatureViews.push_back(id);
    }
    // Cleared first so that the strip reports to a single handler.
    _snapScrollRect->SelectedElementChanged.Clear();
    _snapScrollRect->SelectedElementChanged.Subscribe([this](int oldIndex, int newIndex) { SnapScrollElementChanged(oldIndex, newIndex); });
}

void CarSelectionView::UpdateViews() {
    const auto& model = _carSelectionModelCache;
    for (const auto& [id, car] : model.Cars) {
        const auto tile = _carMiniatureViewPerCarId->find(id);
        if (tile != _carMiniatureViewPerCarId->end()) tile->second->Setup(CarViewInfo::Of(car, model.SelectedCarId, model.SoftCurrency));
    }
    UpdatePanel();
}

void CarSelectionView::UpdatePanel() {
    const auto& model = _carSelectionModelCache;
    const auto* focused = model.Cars.Find(model.FocusedCarId);
    // An unknown focused id leaves the panel as it was.
    if (!focused) return;
    _carItemInfoView.Setup(CarViewInfo::Of(*focused, model.SelectedCarId, model.SoftCurrency));
}

// The focus is untouched, so the panel keeps its car and only its select state can change. Tiles
// are redrawn too, since the old and the new car both change their background.
void CarSelectionView::UpdateModelSelected(UniqueId carId) {
    _carSelectionModelCache.SelectedCarId = carId;
    UpdateViews();
}

void CarSelectionView::SnapScrollElementChanged(int, int newIndex) {
    if (newIndex < 0 || newIndex >= static_cast<int>(_carMiniatureViews.size())) return;
    _carSelectionModelCache.FocusedCarId = _carMiniatureViews[static_cast<std::size_t>(newIndex)];
    UpdatePanel();
}

// Looks for the focused car, not the deck's; the two differ when the screen was opened for another
// car.
void CarSelectionView::SnapToSelected() {
    const auto found = std::find(_carMiniatureViews.begin(), _carMiniatureViews.end(), _carSelectionModelCache.FocusedCarId);
    if (found == _carMiniatureViews.end()) return;
    _snapScrollRect->SnapToTarget(static_cast<int>(found - _carMiniatureViews.begin()), true);
}

void CarSelectionView::Present(bool) {
    Show();
    SnapToSelected();
}

// Null before the tiles are made and for a car without a tile.
const CarItemMiniatureView* CarSelectionView::Tile(const UniqueId& carId) const {
    if (!_carMiniatureViewPerCarId) return nullptr;
    const auto found = _carMiniatureViewPerCarId->find(carId);
    return found == _carMiniatureViewPerCarId->end() ? nullptr : found->second;
}

}  // namespace torvane::screens
