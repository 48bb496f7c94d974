#pragma once

#include <concepts>
#include <memory>

#include "foundation/core/UniqueId.h"

namespace torvane {

// A receiver of injected configuration: it takes the parsed record and keeps it.
template <typename R, typename T>
concept InjectReceiver = requires(R& receiver, std::shared_ptr<const T> data) { receiver.ReceiveData(data); };

// A receiver whose id selects its entry in an id-keyed file.
template <typename R, typename T>
concept DictionaryInjectReceiver = InjectReceiver<R, T> && std::derived_from<R, IUniquelyIdentified>;

}  // namespace torvane
