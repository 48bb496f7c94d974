#pragma once

namespace torvane::views {
class ResourcePoolViewLoader;
}

namespace torvane::app {

// Makes the menu's views ahead of time when the menu is entered, and empties the view pool when
// a race starts.
class ViewCacher {
public:
    explicit ViewCacher(views::ResourcePoolViewLoader& viewLoader) : _viewLoader(viewLoader) {}

    // Forgets the free views of the last entry, then caches one view for each menu screen.
    void CacheMenuViews();
    void CacheHudViews();

private:
    views::ResourcePoolViewLoader& _viewLoader;
};

}  // namespace torvane::app
