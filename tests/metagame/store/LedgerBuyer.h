/*
 * Plays both roles a Store deals with: the buyer and its wallet are one object, so Wallet()
 * returns the buyer itself. Balance checks end in Note and debits in Debit, and both append a line
 * such as "has soft 100" to one shared ledger, so the ledger shows the order of wallet calls. A
 * test sets the public balances and hooks, runs a purchase, then reads the ledger, the balances
 * and the granted count.
 */
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/store/IWallet.h"
#include "metagame/store/IBuyer.h"
#include "metagame/store/OrderCollection.h"

namespace torvane::Store::Tests {

// A buyer with soft, hard and card balances that writes every wallet call into a ledger, and
// counts the buyables it was granted.
class LedgerBuyer final : public IBuyer, public IWallet {
public:
    int soft = 0;
    int hard = 0;
    int cards = 0;
    bool hasVip = false;
    float vipMultiplier = 1.0f;
    int granted = 0;
    // Mutable because the const balance checks write to it too.
    mutable std::vector<std::string> ledger;
    // Runs after every successful debit, as a listener on the balances would.
    std::function<void()> afterDebit;
    // Left empty, it accepts each buyable; an exception thrown here passes straight out of CanBuy.
    std::function<bool(const IBuyable&)> veto;

    UniqueId Id() const override { return _id; }
    IWallet& Wallet() override { return *this; }
    bool HasVip() const override { return hasVip; }
    OrderCollection& Orders() override { return _orders; }
    // One hard coin per full minute, rounded down: 3600 seconds cost 60, 59 seconds cost 0.
    std::int32_t GetSkipDeliveryCost(TimeSpan remaining) const override { return static_cast<std::int32_t>(remaining.TotalSeconds() / 60); }
    void Buy(const IBuyable&) override { ++granted; }
    float VipSpeedMultiplier() const override { return vipMultiplier; }
    bool CanBuy(const IBuyable& buyable, std::any& reason) const override {
        if (veto && veto(buyable)) {
            // Stored as std::string, not as a char pointer, because readers must any_cast to the
            // exact type.
            reason = std::string("vetoed");
            return false;
        }
        return true;
    }
    std::int32_t MinTimeToClaim() const override { return 10; }
    std::int32_t StateHash() const override { return soft ^ hard; }

    bool HasEnoughHardCurrency(int amount) const override { return Note("has hard", amount, hard >= amount); }
    bool DebitHardCurrency(int amount) override { return Debit("debit hard", hard, amount); }
    bool HasEnoughSoftCurrency(int amount) const override { return Note("has soft", amount, soft >= amount); }
    bool DebitSoftCurrency(int amount) override { return Debit("debit soft", soft, amount); }
    bool HasEnoughItemCurrency(const IBuyable& buyable) const override {
        const int price = buyable.BuyInfo().ItemCurrency().Value();
        return Note("has item", price, cards >= price);
    }
    bool DebitItemCurrency(const IBuyable& buyable) override {
        return Debit("debit item", cards, buyable.BuyInfo().ItemCurrency().Value());
    }

private:
    bool Note(const char* what, int amount, bool answer) const {
        ledger.push_back(std::string(what) + " " + std::to_string(amount));
        return answer;
    }
    // The ledger line comes first, so a refused debit is recorded as well. The hook runs once the
    // balance has dropped and may change the other balances before the next debit.
    bool Debit(const char* what, int& balance, int amount) {
        Note(what, amount, true);
        if (balance < amount) return false;
        balance -= amount;
        if (afterDebit) afterDebit();
        return true;
    }

    UniqueId _id = UniqueId::Generate();
    OrderCollection _orders;
};

}  // namespace torvane::Store::Tests
