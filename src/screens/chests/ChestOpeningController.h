#pragma once

#include <memory>

#include "screens/chests/ChestOpeningView.h"
#include "screens/chests/IChestControllers.h"
#include "views/AScreenController.h"

namespace torvane::screens {

// The pop-up of what a chest gave, shown after the profile applied it. Closing it offers the
// first car the chest gave the first cards of, through the new car pop-up.
class ChestOpeningController final : public views::AScreenController<ChestOpeningView, ChestOpeningModel>, public IChestOpeningController {
public:
    using AScreenController::AScreenController;

    void Setup(views::IScreenContext& context, std::shared_ptr<const OpenChestResponse> openChestResponse,
               std::shared_ptr<ChestData::Item> chest, ChestLinks links) override;
    void Close();
    const std::shared_ptr<const CarData>& CarWon() const { return _carWon; }

protected:
    void ResgisterViewEvents() override;
    void UnresgisterViewEvents() override {}
    ChestOpeningModel BuildModel() override;

private:
    std::shared_ptr<const OpenChestResponse> _response;
    std::shared_ptr<ChestData::Item> _chest;
    ChestLinks _links;
    std::shared_ptr<const CarData> _carWon;
};

}  // namespace torvane::screens
