#pragma once

namespace torvane::Store {

// Marker of anything a buyable grants; the buyer gives rewards their meaning.
class IReward {
public:
    virtual ~IReward() = default;
};

}  // namespace torvane::Store
