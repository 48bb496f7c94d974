/*
 * Declares the new car pop-up as a view and its controller. Setup on the controller stores the car
 * and the links, BuildModel passes the car to the view, and the view's two events come back to
 * Continue and SeeTheCar.
 */
#pragma once

#include <memory>
#include <string_view>

#include "config/cars/CarData.h"
#include "platform/engine/core/Event.h"
#include "screens/chests/IChestControllers.h"
#include "screens/chests/PressGuard.h"
#include "views/AScreenController.h"
#include "views/AView.h"

namespace torvane::platform::ui {
class Image;
class Text;
}  // namespace torvane::platform::ui

namespace torvane::screens {

struct NewCarPopUpModel {
    // May be null; the view then leaves its texts and picture as they are.
    std::shared_ptr<const CarData> Car;
};

// A car just unlocked: its name over its category, its unlock text and its picture.
class NewCarPopUpView final : public views::AView<NewCarPopUpModel> {
public:
    static constexpr std::string_view kClassName = "NewCarPopUpView";

    void Setup(const NewCarPopUpModel& model) override;
    void Present(bool) override {
        // The guard is started before the view becomes visible, so it is already running when the
        // first press can come.
        _pressGuard.Shown();
        Show();
    }
    void Dismiss() override { Hide(); }

    platform::engine::Event<> OnViewSelected;
    platform::engine::Event<> OnContinue;

protected:
    void OnAttached() override;

private:
    // The widgets belong to the view's instance; these pointers are null until OnAttached binds
    // them.
    platform::ui::Text* _carTitle = nullptr;
    platform::ui::Text* _carUnlockDescription = nullptr;
    platform::ui::Image* _carThumb = nullptr;
    PressGuard _pressGuard;
};

// Continue closes it; seeing the car puts it into the selected deck and opens that deck.
class NewCarPopUpController final : public views::AScreenController<NewCarPopUpView, NewCarPopUpModel>, public INewCarPopUpController {
public:
    using AScreenController::AScreenController;

    void Setup(views::IScreenContext& context, std::shared_ptr<const CarData> carData, ChestLinks links) override {
        // The car and the links are stored before SetupScreen, so a model built from there on
        // holds the new car.
        _car = std::move(carData);
        _links = std::move(links);
        SetupScreen(context);
    }
    void Continue();
    void SeeTheCar();

protected:
    void ResgisterViewEvents() override;
    void UnresgisterViewEvents() override {}
    NewCarPopUpModel BuildModel() override { return {_car}; }

private:
    std::shared_ptr<const CarData> _car;
    // Its Workshop link may be unset; SeeTheCar checks it before the call.
    ChestLinks _links;
};

}  // namespace torvane::screens
