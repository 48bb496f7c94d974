#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace torvane::app {

// Opens the app's page in the platform store.
class IStorePresenter {
public:
    virtual ~IStorePresenter() = default;
    virtual void Present() = 0;
};

// How a page address is opened; on the desktop it is written to the log.
using OpenUrl = std::function<void(const std::string& url)>;

class AndroidStorePresenter final : public IStorePresenter {
public:
    static constexpr std::string_view PackageName = "com.oxbel.torvane";
    explicit AndroidStorePresenter(OpenUrl open) : _open(std::move(open)) {}
    // "market://details?id=" and the package name.
    void Present() override;

private:
    OpenUrl _open;
};

class IosStorePresenter final : public IStorePresenter {
public:
    static constexpr std::string_view AppStoreId = "1150318642";
    explicit IosStorePresenter(OpenUrl open) : _open(std::move(open)) {}
    void Present() override;

private:
    OpenUrl _open;
};

class NullStorePresenter final : public IStorePresenter {
public:
    void Present() override {}
};

class StorePresenterFactory {
public:
    // Pages are logged unless another way to open them is given.
    explicit StorePresenterFactory(OpenUrl open = {});
    // Always the Android store's presenter.
    std::unique_ptr<IStorePresenter> CreateStorePresenter() const;

private:
    OpenUrl _open;
};

}  // namespace torvane::app
