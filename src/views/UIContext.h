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
        : _loader(loader), _navigator(navigator), _popUpManager(popUpManager) {}

    IViewLoader& loader() const { return _loader; }
    Navigator& navigator() const { return _navigator; }
    PopUpManager& popUpManager() const { return _popUpManager; }

private:
    IViewLoader& _loader;
    Navigator& _navigator;
    PopUpManager& _popUpManager;
};

}  // namespace torvane::views
