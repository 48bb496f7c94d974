#pragma once

namespace torvane::views {

class IViewLoader;
class Navigator;
class PopUpManager;

// The UI services every controller is given: built once at start-up and never changed. It
// refers to services that outlive every controller.
class UIContext {
public:
    UIContext(IViewLoader& loader, Navigator& navigator, PopUpManager& popUpManager)
        : loader_(loader), navigator_(navigator), popUpManager_(popUpManager) {}

    IViewLoader& loader() const { return loader_; }
    Navigator& navigator() const { return navigator_; }
    PopUpManager& popUpManager() const { return popUpManager_; }

private:
    IViewLoader& loader_;
    Navigator& navigator_;
    PopUpManager& popUpManager_;
};

}  // namespace torvane::views
