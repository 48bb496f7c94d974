#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "config/json/JsonMapping.h"
#include "foundation/core/SharedEvent.h"
#include "foundation/net/SecureNetworking.h"
#include "foundation/time/DateTime.h"

namespace torvane {

using MultiValueCollection = Oxbel::Modules::MultiValueCollection;

// The remote-configuration module: downloads one JSON document from the service with an
// authenticated HTTPS GET whose query describes the device, the install and the build; keeps
// the last document in the preference store; hands out typed values of its root members; and
// raises events when a download starts, ends or changes the document. Main thread only (the
// event handler lists may be changed from any thread).
class RemoteConfig {
public:
    using Completion = std::function<void(bool success, const std::string& text)>;
    using HTTPClientGet = std::function<void(const std::string& url, const std::string& path, const std::string& login,
                                             const std::string& password, Completion completion, const MultiValueCollection& query)>;
    // Real seconds since start-up.
    using RealTimeClock = std::function<double()>;

    // What the analytics module reports about the install; empty until it is initialised.
    struct InstallFacts {
        std::string adId;
        std::string activationDate;
        std::string firstInstallId;
        bool isFirstSession = false;
    };
    using InstallFactsSource = std::function<InstallFacts()>;

    // Type-erased typed reads: a reader makes a new value from a root's JSON.
    using Reader = std::function<std::shared_ptr<void>(const Json&)>;
    using MakeDefault = std::function<std::shared_ptr<void>()>;

    static constexpr std::string_view PrefsKeyCacheData = "RemoteConfig.CacheData";
    static constexpr double ExpireTime = 660.0;
    static constexpr std::string_view ApiVersion = "2.1.0";

    static SharedEvent DownloadFinished;
    static SharedEvent DownloadStarted;
    static SharedEvent DownloadFailed;
    static SharedEvent Changed;
    static SharedEvent ConfigUnchanged;

    // The first call initialises (with the pinned HTTPS GET unless a getter is given, which
    // also replaces the module object); later calls only log that it already is.
    static void Initialize(HTTPClientGet clientGet = {});
    static bool Initialized();
    static void SetInitialized(bool initialized);
    // The module object, made on first use.
    static RemoteConfig& Instance();

    template <typename T>
    static std::shared_ptr<T> Get(const std::string& rootElement, std::shared_ptr<T> defaultValue = nullptr) {
        return std::static_pointer_cast<T>(GetErased(rootElement, typeid(T), defaultValue, &MakeNew<T>, &ReadNew<T>));
    }
    static std::shared_ptr<void> GetErased(const std::string& rootElement, std::type_index type, std::shared_ptr<void> defaultValue,
                                           const MakeDefault& makeDefault, const Reader& read);

    // Registers extra query parameters; the same collection object is registered once.
    static void AddCustomParameters(std::shared_ptr<const MultiValueCollection> collection);
    // Empties the document and downloads anew; a download in flight is dropped and repeated.
    static void ForceUpdate();
    static MultiValueCollection GetQueryParameters();
    static void UpdateLocalConfig(const std::string& newConfig);

    // The outcome of the last download that completed in this run (true: finished); none
    // before the first one. Whether a download is in flight.
    static std::optional<bool> LastDownloadResult();
    static bool Downloading();

    static void SetRealTimeClock(RealTimeClock clock);
    static void SetInstallFactsSource(InstallFactsSource source);

    // Engine-called steps of the module object: its first frame and pause changes.
    void Start();
    void OnApplicationPause(bool paused);
    void Download();

    const std::string& Document();

private:
    template <typename T>
    static std::shared_ptr<void> MakeNew() {
        return std::make_shared<T>();
    }
    template <typename T>
    static std::shared_ptr<void> ReadNew(const Json& json) {
        auto value = std::make_shared<T>();
        ReadJsonValue(json, *value);
        return value;
    }

    struct CachedObject {
        std::type_index type;
        std::shared_ptr<void> value;
    };

    void SetDocument(const std::string& text);
    void OnDownloadCompleted(bool success, const std::string& text, DateTime started);

    bool _downloading = false;
    bool _downloadAgain = false;
    double _downloadTime = 0.0;
    std::vector<std::shared_ptr<const MultiValueCollection>> _customParametersList;
    std::string _dataCached;
    std::map<std::string, CachedObject> _objectCache;
    HTTPClientGet httpClientGet;
    std::optional<bool> _lastDownloadResult;
};

}  // namespace torvane
