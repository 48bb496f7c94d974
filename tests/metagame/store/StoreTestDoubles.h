/*
 * Supplies a buyable, a reward and a buyer whose only working currency is soft. The price goes out
 * through UserWallet and the rewards come back through Profile::Buy, and both act on the same
 * public SoftCurrency field, so a test can follow a purchase by that one number. Rewards have to
 * be added to a Pack before it is granted, because they are read at that moment.
 */
#pragma once

#include <any>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/store/BuyableInfo.h"
#include "config/store/IBuyable.h"
#include "config/store/IReward.h"
#include "config/store/IWallet.h"
#include "metagame/store/IBuyer.h"
#include "metagame/store/OrderCollection.h"

namespace torvane::Store::Tests {

// The smallest buyable, reward, buyer and wallet the store accepts: soft currency is real,
// hard and item currency are never enough.
class Pack final : public IBuyable {
public:
    Pack(UniqueId id, BuyableInfo info) : _id(id), _info(std::move(info)) {}
    UniqueId GetUniqueId() const override { return _id; }
    // Returns a copy of the list, but the reward objects in it are shared with the pack.
    std::vector<std::shared_ptr<IReward>> Rewards() const override { return _rewards; }
    const BuyableInfo& BuyInfo() const override { return _info; }
    void AddReward(std::shared_ptr<IReward> reward) { _rewards.push_back(std::move(reward)); }

private:
    UniqueId _id;
    BuyableInfo _info;
    std::vector<std::shared_ptr<IReward>> _rewards;
};

struct SoftCurrency final : IReward {
    explicit SoftCurrency(int amount) : Amount(amount) {}
    int Amount;
};

// The wallet holds a reference back to its profile, so it must not be used after the profile is
// gone.
class Profile final : public IBuyer {
public:
    class UserWallet final : public IWallet {
    public:
        explicit UserWallet(Profile& profile) : _profile(profile) {}
        // Refuses whatever HardCurrency holds, so a profile with hard coins still can't pay with
        // them.
        bool HasEnoughHardCurrency(int) const override { return false; }
        bool DebitHardCurrency(int) override { return false; }
        bool HasEnoughSoftCurrency(int amount) const override { return _profile.SoftCurrency >= amount; }
        bool DebitSoftCurrency(int amount) override {
            // Checks again by itself, so a debit without an earlier check can't push the balance
            // below zero.
            if (_profile.SoftCurrency < amount) return false;
            _profile.SoftCurrency -= amount;
            return true;
        }
        bool HasEnoughItemCurrency(const IBuyable&) const override { return false; }
        bool DebitItemCurrency(const IBuyable&) override { return false; }

    private:
        Profile& _profile;
    };

    Profile(UniqueId id, int hard, int soft) : SoftCurrency(soft), HardCurrency(hard), _id(id), _wallet(*this) {}

    UniqueId Id() const override { return _id; }
    IWallet& Wallet() override { return _wallet; }
    bool HasVip() const override { return false; }
    OrderCollection& Orders() override { return _orders; }
    // Nothing here puts a price on skipping, so a path that asks for one throws.
    std::int32_t GetSkipDeliveryCost(TimeSpan) const override { throw std::logic_error("not implemented"); }
    void Buy(const IBuyable& buyable) override {
        for (const auto& reward : buyable.Rewards()) {
            // Other kinds of reward are passed over silently. The Tests:: prefix is needed because
            // the field SoftCurrency hides the type of that name inside this class.
            if (auto* soft = dynamic_cast<const Tests::SoftCurrency*>(reward.get())) SoftCurrency += soft->Amount;
        }
    }
    float VipSpeedMultiplier() const override { return 0.0f; }
    bool CanBuy(const IBuyable&, std::any& reason) const override {
        // Clears a reason left over from an earlier call.
        reason.reset();
        return true;
    }
    std::int32_t MinTimeToClaim() const override { return 0; }
    std::int32_t StateHash() const override { return SoftCurrency ^ HardCurrency; }

    int SoftCurrency;
    int HardCurrency;

private:
    UniqueId _id;
    UserWallet _wallet;
    OrderCollection _orders;
};

}  // namespace torvane::Store::Tests
