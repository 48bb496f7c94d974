/*
 * Turns the configured packs into tile texts for the view and carries a press on a tile through to
 * a purchase. BuildModel formats each pack, the view raises its events, and OnClick starts Buy, a
 * coroutine that looks the pack up again by id, asks the store whether it can be bought, and then
 * waits for the order. Refusals end in ShowInfo. A completed order is passed to the provider and
 * then flashed on the tile. Buy may outlast the screen, so it takes everything it needs from the
 * context before it waits and locks the controller again afterwards.
 */
#include "screens/store/StoreController.h"

#include <exception>

#include "config/database/ConfigDatabase.h"
#include "config/rewards/ProfileRewards.h"
#include "foundation/core/Logger.h"
#include "foundation/text/LocalizationManager.h"
#include "foundation/text/Utils.h"
#include "metagame/profile/PrivateProfile.h"
#include "metagame/providers/StoreProvider.h"
#include "metagame/store/Store.h"
#include "views/CommonPopUps.h"
#include "views/IMenuAudioPlayer.h"
#include "views/Navigator.h"
#include "views/NavigatorState.h"
#include "views/PopUpManager.h"

namespace torvane::screens {

using Store::Currency;
using Store::OrderError;

namespace {

// Inline sprite tags appended to an amount; the leading space keeps the icon off the last digit.
constexpr std::string_view SoftIcon = " <sprite name=SoftCurrency>";
constexpr std::string_view HardIcon = " <sprite name=HardCurrency>";

// A pack's own picture, else the look of its currency, so that no tile is blank.
std::shared_ptr<const platform::ui::Sprite> PictureOf(const StorePackData& pack) {
    // A picture that is named but cannot be found falls through to the currency sprite, just as an
    // empty name does.
    if (!pack.Picture().empty()) {
        if (auto picture = platform::ui::Sprites::Find(pack.Picture())) return picture;
    }
    // Every category other than Hard gets the soft-currency sprite, not just Soft.
    return platform::ui::Sprites::Find(pack.Category() == StorePackData::PackCategory::Hard ? "HardCurrency" : "SoftCurrency");
}

std::string Missing(std::int32_t amount, std::string_view icon) {
    return "<color=#FF9900>" + Utils::FormatNumberSpace(amount) + "</color>" + std::string(icon);
}

}  // namespace

// The currency is the store's choice, the same call Buy makes, so the tile shows the price that a
// purchase would use. A soft price of 50 becomes "50 <sprite name=SoftCurrency>"; a currency
// outside the three cases gives an empty text.
std::string StoreController::GetFormattedPrice(const StorePackData& pack) {
    switch (Store::Store::GetBestCurrencyForBuyable(pack)) {
        case Currency::Soft: return Utils::FormatNumberSpace(pack.BuyInfo().SoftCurrency().Value()) + std::string(SoftIcon);
        case Currency::Hard: return Utils::FormatNumberSpace(pack.BuyInfo().HardCurrency().Value()) + std::string(HardIcon);
        case Currency::Free: return "FREE";
        default: return {};
    }
}

// The amount comes from the pack's reward, not from its price. Configuration, reward and currency
// may each be absent, and the chain then yields 0 rather than dereferencing null.
std::string StoreController::GetFormattedTitle(const StorePackData& pack) {
    const auto category = pack.Category();
    if (category != StorePackData::PackCategory::Soft && category != StorePackData::PackCategory::Hard) return "Pack";
    const auto& reward = pack.Config() ? pack.Config()->GetReward() : nullptr;
    const auto& currency = reward ? reward->Currency() : nullptr;
    const std::int32_t amount = !currency ? 0 : category == StorePackData::PackCategory::Soft ? currency->Soft() : currency->Hard();
    return Utils::FormatNumberSpace(amount);
}

// Subtracts the balance from the price: a price of 500 with 320 owned gives 180 in the highlight
// colour. The result is positive only when the player is short, so Buy calls this after the store
// has answered NotEnoughCurrency. A free pack gives an empty text.
std::string StoreController::GetCurrencyDiff(const StorePackData& pack, const PrivateProfile& profile) {
    switch (Store::Store::GetBestCurrencyForBuyable(pack)) {
        case Currency::Soft: return Missing(pack.BuyInfo().SoftCurrency().Value() - profile.SoftCurrency(), SoftIcon);
        case Currency::Hard: return Missing(pack.BuyInfo().HardCurrency().Value() - profile.HardCurrency(), HardIcon);
        default: return {};
    }
}

void StoreController::Setup(views::IScreenContext& context) { SetupScreen(context); }

void StoreController::ResgisterViewEvents() {
    if (auto* shown = view()) {
        Listen(shown->OnClickItem, [this](PackItem& item) { OnClick(item); });
        Listen(shown->OnBack, [this] { Back(); });
    }
}

StoreModel StoreController::BuildModel() {
    StoreModel model;
    const auto config = context().config();
    if (!config) return model;
    for (const auto& [id, pack] : config->Packs()) {
        // A pack the configuration gave no price is listed with none rather than failing the screen.
        const bool priced = pack->Config() != nullptr;
        // Only the price needs the guard: GetFormattedTitle checks for a missing configuration
        // itself, and PictureOf does not read it.
        model.Packs.push_back({id, pack->Category(), GetFormattedTitle(*pack), PictureOf(*pack), priced ? GetFormattedPrice(*pack) : ""});
    }
    return model;
}

// The task is dropped because nothing here waits for the purchase; its outcome reaches the player
// from inside Buy. The id is copied into the call, so the tile itself need not survive the wait.
void StoreController::OnClick(PackItem& item) {
    if (auto* audio = context().menuAudio()) audio->ButtonClick();
    static_cast<void>(Buy(weak_from_this(), item.PackId()));
}

void StoreController::Back() {
    if (auto* audio = context().menuAudio()) audio->ButtonBack();
    static_cast<void>(context().navigator().GotoState(static_cast<int>(NavigatorState::Home), nullptr, HomeFade, nullptr));
}

// Without a localisation manager the key itself is shown and the argument is lost. An empty
// argument selects the lookup that takes none.
std::string StoreController::Localized(std::string_view key, const std::string& argument) const {
    auto* strings = context().localisation();
    if (!strings) return std::string(key);
    return argument.empty() ? strings->GetLocalizedString(key) : strings->GetLocalizedString(key, argument);
}

void StoreController::ShowInfo(const std::string& title, const std::string& message) {
    auto popUp = std::make_shared<views::InfoPopUpController>(uiContext());
    popUp->Setup(context().menuAudio(), title, message, nullptr);
    context().popUps().ShowPopUp(std::move(popUp));
}

// Static, with its parameters by value, so that the coroutine's frame owns them and never relies
// on a bare this pointer after the wait. Each early exit before the order leaves the player's
// currency untouched by this code.
Task<void> StoreController::Buy(std::weak_ptr<StoreController> self, UniqueId packId) {
    auto controller = self.lock();
    if (!controller) co_return;
    const auto config = controller->context().config();
    const auto store = controller->context().store();
    const auto profile = controller->context().profile();
    const auto provider = controller->context().storeProvider();
    const auto pack = config ? config->Packs().Find(packId) : nullptr;
    if (!pack || !store || !profile) {
        Logger::LogError("Store: no pack {0} to buy, or no signed-in player", packId.ToString());
        co_return;
    }
    OrderError check = OrderError::CurrencyNotAvailable;
    Currency currency = Currency::Unknown;
    try {
        // One currency is picked for both the check and the order, so the two cannot disagree.
        // Pricing may throw, which is logged and ends the purchase without a pop-up.
        currency = Store::Store::GetBestCurrencyForBuyable(*pack);
        check = store->CanBuy(*pack, currency);
    } catch (const std::exception& error) {
        Logger::LogError("Store: pack {0} cannot be priced: {1}", packId.ToString(), error.what());
        co_return;
    }
    // Tested ahead of the general refusal because this message names the missing amount.
    if (check == OrderError::NotEnoughCurrency) {
        controller->ShowInfo(controller->Localized(NoCurrencyTitleKey),
                             controller->Localized(NoCurrencyMessageKey, GetCurrencyDiff(*pack, *profile)));
        co_return;
    }
    if (check != OrderError::None) {
        controller->ShowInfo(controller->Localized(PurchaseFailTitleKey), controller->Localized(PurchaseFailMessageKey));
        co_return;
    }
    // Gives up the strong reference before the wait; otherwise a pending order would keep a closed
    // screen alive.
    controller.reset();

    const auto result = co_await store->Buy(pack, currency);
    // Null here means the screen went away during the wait. From this point each use of the
    // controller must test it.
    controller = self.lock();
    if (result.first != OrderError::None) {
        if (controller) controller->ShowInfo(controller->Localized(PurchaseFailTitleKey), controller->Localized(PurchaseFailMessageKey));
        co_return;
    }
    // The purchase stands whether or not the screen is still open: the server must hear of it.
    if (provider) static_cast<void>(provider->BuyPack(packId));
    if (!controller) co_return;
    // The tile is looked up afresh by id, since the list may have been rebuilt during the wait; a
    // pack no longer listed simply gets no flash.
    if (auto* shown = controller->view()) {
        if (auto* item = shown->Find(packId)) item->Flash();
    }
}

}  // namespace torvane::screens
