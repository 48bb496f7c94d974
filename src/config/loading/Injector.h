#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "config/OrderedMap.h"
#include "config/TextHash.h"
#include "config/loading/ConfigLoadError.h"
#include "config/loading/DataInjectDeserializer.h"
#include "config/loading/IConfigLoader.h"
#include "config/loading/InjectReceiver.h"
#include "foundation/core/Logger.h"
#include "foundation/core/TypeName.h"
#include "foundation/tasks/Task.h"

namespace torvane {

// A parsed record that checks its own values (the ones the physics and the race rules divide
// by or count with): Validate throws a ConfigLoadError naming the field.
template <typename T>
concept SelfValidating = requires(const T& value) { value.Validate(); };

// Fills receivers from the configuration files a loader gives. Each Add starts its injection at
// once: a file the loader answers at once is injected before Add returns, a downloaded one
// when its download completes. A file is taken whole or not at all: when one record of it
// fails its check, no receiver gets anything from it. Every failure is a ConfigLoadError
// naming the file ("CarConfig.json"), the record and the field. Main thread only.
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

    // The file a record type is read from, as the hash lists name it.
    template <typename T>
    static std::string FileName() {
        return SimpleTypeName<T>() + ".json";
    }

private:
    // recordSegments as for ConfigLoadError::Rethrow: 0 for a one-object file, 1 for an
    // id-keyed one.
    template <typename T>
    static void Fail(std::exception_ptr error, std::size_t recordSegments) {
        Logger::LogError("Error importing metagame for {0}", SimpleTypeName<T>());
        ConfigLoadError::Rethrow(error, FileName<T>(), recordSegments, recordSegments == 0 ? SimpleTypeName<T>() : std::string());
    }

    template <typename T>
    Task<LoadedConfig> LoadFile() {
        try {
            co_return co_await _configLoader.Load<T>();
        } catch (const ConfigLoadError&) {
            throw;
        } catch (const std::exception& error) {
            throw ConfigLoadError(FileName<T>(), {}, {}, std::string("could not be loaded: ") + error.what());
        }
    }

    template <typename T>
    static void Check(const T& value, const std::string& record) {
        if constexpr (SelfValidating<T>) {
            try {
                value.Validate();
            } catch (const ConfigLoadError& error) {
                throw error.In(FileName<T>(), record);
            }
        }
    }

    // "<id> (<name>)" for a record whose config carries its name.
    template <typename T>
    static std::string RecordName(const UniqueId& id, const T& value) {
        if constexpr (requires { value.Name(); }) {
            if (!value.Name().empty()) return id.ToString() + " (" + value.Name() + ")";
        }
        return id.ToString();
    }

    template <typename T, typename R>
    Task<void> Inject(std::shared_ptr<R> receiver) {
        const LoadedConfig loaded = co_await LoadFile<T>();
        DataInjectDeserializer::Deserialize<T>(
            loaded.content,
            [&](T value) {
                Check(value, SimpleTypeName<T>());
                receiver->ReceiveData(std::make_shared<const T>(std::move(value)));
                _loadedHashes.push_back(loaded.hash);
            },
            [](std::exception_ptr error) { Fail<T>(error, 0); });
    }

    template <typename T, typename R>
    Task<void> InjectCollection(std::vector<std::shared_ptr<R>> collection) {
        const LoadedConfig loaded = co_await LoadFile<T>();
        DataInjectDeserializer::Deserialize<OrderedMap<UniqueId, std::shared_ptr<T>>>(
            loaded.content,
            [&](OrderedMap<UniqueId, std::shared_ptr<T>> entries) {
                for (const auto& receiver : collection) {
                    const UniqueId id = receiver->GetUniqueId();
                    const auto* entry = entries.Find(id);
                    if (!entry) continue;
                    if (!*entry) throw ConfigLoadError(FileName<T>(), id.ToString(), {}, "the entry is null");
                    Check(**entry, RecordName(id, **entry));
                }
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
            [](std::exception_ptr error) { Fail<T>(error, 1); });
    }

    std::vector<Task<void>> _receiversTasks;
    IConfigLoader& _configLoader;
    std::vector<std::string> _loadedHashes;
};

}  // namespace torvane
