#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "config/OrderedMap.h"
#include "config/TextHash.h"
#include "config/loading/DataInjectDeserializer.h"
#include "config/loading/IConfigLoader.h"
#include "config/loading/InjectReceiver.h"
#include "foundation/Logger.h"
#include "foundation/Task.h"
#include "foundation/TypeName.h"

namespace torvane {

// Fills receivers from the configuration files a loader gives. Each Add starts its injection at
// once: a file the loader answers at once is injected before Add returns, a downloaded one
// when its download completes. Main thread only.
class Injector {
public:
    explicit Injector(IConfigLoader& configLoader) : _configLoader(configLoader) {}
    Injector(const Injector&) = delete;
    Injector& operator=(const Injector&) = delete;

    // A file of one object, read as one T.
    template <typename T, typename R>
        requires InjectReceiver<R, T>
    void Add(std::shared_ptr<R> receiver) {
        _receiversTasks.push_back(Inject<T>(std::move(receiver)));
    }

    // An id-keyed file, read as a map from id to T; each receiver takes the entry of its id.
    template <typename T, typename R>
        requires DictionaryInjectReceiver<R, T>
    void Add(const std::vector<std::shared_ptr<R>>& collection) {
        _receiversTasks.push_back(InjectCollection<T>(collection));
    }

    // Waits for every injection; then fails with the error of the earliest failed one in Add
    // order, or gives the configuration version.
    Task<std::int32_t> WaitForCompletion();

    // 17 XOR the text hash of every injected file's hash; the order does not matter.
    std::int32_t ComputeHash() const;

    const std::vector<std::string>& LoadedHashes() const { return _loadedHashes; }

private:
    template <typename T>
    static void Fail(std::exception_ptr error) {
        Logger::LogError("Error importing metagame for {0}", SimpleTypeName<T>());
        std::rethrow_exception(error);
    }

    template <typename T, typename R>
    Task<void> Inject(std::shared_ptr<R> receiver) {
        const LoadedConfig loaded = co_await _configLoader.Load<T>();
        DataInjectDeserializer::Deserialize<T>(
            loaded.content,
            [&](T value) {
                receiver->ReceiveData(std::make_shared<const T>(std::move(value)));
                _loadedHashes.push_back(loaded.hash);
            },
            [](std::exception_ptr error) { Fail<T>(error); });
    }

    template <typename T, typename R>
    Task<void> InjectCollection(std::vector<std::shared_ptr<R>> collection) {
        const LoadedConfig loaded = co_await _configLoader.Load<T>();
        DataInjectDeserializer::Deserialize<OrderedMap<UniqueId, std::shared_ptr<T>>>(
            loaded.content,
            [&](OrderedMap<UniqueId, std::shared_ptr<T>> entries) {
                for (const auto& receiver : collection) {
                    const UniqueId id = receiver->GetUniqueId();
                    if (const auto* entry = entries.Find(id)) {
                        receiver->ReceiveData(*entry);
                    } else {
                        Logger::LogError("id {0} not found for item: {1}", id.ToString(), SimpleTypeName<T>());
                    }
                }
                _loadedHashes.push_back(loaded.hash);
            },
            [](std::exception_ptr error) { Fail<T>(error); });
    }

    std::vector<Task<void>> _receiversTasks;
    IConfigLoader& _configLoader;
    std::vector<std::string> _loadedHashes;
};

}  // namespace torvane
