#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>

#include "config/json/JsonMapping.h"
#include "foundation/core/SharedEvent.h"
#include "foundation/tasks/Task.h"

namespace torvane {

// The game's view of remote configuration.
class IRemoteConfig {
public:
    using Reader = std::function<std::shared_ptr<void>(const Json&)>;
    using MakeDefault = std::function<std::shared_ptr<void>()>;

    virtual ~IRemoteConfig() = default;

    // True when the download finished, false when it failed.
    virtual Task<bool> Load() = 0;

    // The root's value read as a new T, or the default (a new T when none is given) when the
    // document lacks the root or cannot be read.
    template <typename T>
    std::shared_ptr<T> Get(const std::string& rootElement, std::shared_ptr<T> defaultValue = nullptr) {
        return std::static_pointer_cast<T>(GetErased(
            rootElement, typeid(T), std::move(defaultValue), [] { return std::static_pointer_cast<void>(std::make_shared<T>()); },
            [](const Json& json) {
                auto value = std::make_shared<T>();
                ReadJsonValue(json, *value);
                return std::static_pointer_cast<void>(value);
            }));
    }

    virtual SharedEvent::Subscription AddChanged(SharedEvent::Handler handler) = 0;
    virtual void RemoveChanged(SharedEvent::Subscription token) = 0;

protected:
    virtual std::shared_ptr<void> GetErased(const std::string& rootElement, std::type_index type, std::shared_ptr<void> defaultValue,
                                            const MakeDefault& makeDefault, const Reader& read) = 0;
};

}  // namespace torvane
