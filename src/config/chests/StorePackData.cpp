/*
 * Reads a pack's rewards and price from its injected config; a missing bundle is an ordinary empty
 * result, whereas BuyInfo returns a reference and has nothing to refer to without a config.
 */
#include "config/chests/StorePackData.h"

#include "foundation/core/Exceptions.h"

namespace torvane {

std::vector<std::shared_ptr<Store::IReward>> StorePackData::Rewards() const {
    if (!_config || !_config->_reward) return {};
    return _config->_reward->Rewards();
}

const Store::BuyableInfo& StorePackData::BuyInfo() const {
    if (!_config) throw NullReferenceException();
    return _config->_buyInfo;
}

}  // namespace torvane
