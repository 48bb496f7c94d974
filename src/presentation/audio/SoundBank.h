#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace torvane {

// A reference to one middleware bank and the state of its loading. Copies share the state, so
// that an asynchronous load completing after a copy was made is seen by every copy.
class SoundBank {
public:
    enum class BankLoadStatus { Unloaded = 0, Loading = 1, Loaded = 2, FailToLoad = 3, FailToUnload = 4 };

    SoundBank() = default;
    explicit SoundBank(std::string name) : data(std::move(name)) {}

    const std::string& Name() const { return data; }
    std::uint32_t Id() const;
    BankLoadStatus Status() const { return *_currentStatus; }
    bool IsValid() const { return !data.empty(); }

    // Skipped while Loading or Loaded; an invalid reference ends in FailToLoad.
    void LoadAsync();
    // The middleware decodes nothing: the two flags are kept for the callers' shape.
    void LoadSync(bool decodeBank, bool saveDecodedBank);
    void OnLoadCallback(bool succeeded);
    // A valid reference is unloaded (Unloaded); an invalid one ends in FailToUnload.
    void Unload();

    std::string data;

private:
    bool LoadingOrLoaded() const;

    std::shared_ptr<BankLoadStatus> _currentStatus = std::make_shared<BankLoadStatus>(BankLoadStatus::Unloaded);
};

}  // namespace torvane
