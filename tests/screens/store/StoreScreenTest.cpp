/*
 * Covers the store in two parts. The first passes hand-made packs and a profile with known
 * balances to the controller's static text functions and compares price, title and missing amount.
 * The second sets a controller up with the shipped configuration and checks the list of tiles, its
 * behaviour on a resync and the timing of a tile's flash. The screen is presented directly and not
 * put on the pop-up stack.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "config/chests/StorePackDataJson.h"
#include "config/database/ConfigDatabase.h"
#include "config/json/EnumText.h"
#include "config/json/JsonMapping.h"
#include "config/rewards/RewardJson.h"
#include "config/store/BuyableInfoJson.h"
#include "metagame/chests/ChestItem.h"
#include "metagame/profile/PrivateProfile.h"
#include "metagame/support/LoginAnswer.h"
#include "metagame/support/RecordingAnalytics.h"
#include "metagame/support/ShippedConfig.h"
#include "metagame/time/UtcClock.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/Transform.h"
#include "screens/ScreenContextStub.h"
#include "screens/rankings/RankingsFixture.h"
#include "screens/store/StoreController.h"
#include "views/IScreenContext.h"
#include "views/Navigator.h"
#include "views/NoTransition.h"
#include "views/PopUpManager.h"
#include "views/ResourcePoolViewLoader.h"
#include "views/UIContext.h"

namespace torvane::screens {
namespace {

using Category = StorePackData::PackCategory;

// A pack is filled in two steps: id and category are read first, then ReceiveData supplies price
// and reward. Both texts are spliced in unquoted, so each must be a complete JSON object. Every
// pack gets the same id, which is enough as long as they are looked at one by one.
std::shared_ptr<StorePackData> Pack(Category category, const std::string& buyInfo, const std::string& reward) {
    auto pack = std::make_shared<StorePackData>();
    ReadJsonText(R"({"id": "0a1b2c3d-0000-4000-8000-000000000001", "category": ")" + std::string(EnumName(category)) + R"("})", *pack);
    pack->ReceiveData(std::make_shared<StorePackData::PackConfig>(
        ReadJsonText<StorePackData::PackConfig>(R"({"buyInfo": )" + buyInfo + R"(, "reward": )" + reward + "}")));
    return pack;
}

TEST(StoreTexts, PriceTitleAndMissingAmountFollowTheCurrencyTheStorePicks) {
    struct Case {
        const char* what;
        Category category;
        const char* buyInfo;
        const char* reward;
        const char* price;
        const char* title;
        // With 500 coins and 40 gems.
        const char* missing;
    };
    // A coin pack is paid in gems and a gem pack in coins. The missing amount is the price minus
    // the balance: 220 - 40 = 180 gems, 1200 - 500 = 700 coins. It is not cut off at zero, so a
    // price of 1 gem gives 1 - 40 = -39. The title is the amount of the pack's own currency, with
    // a space between thousands, or 0 without a currency reward.
    const Case cases[] = {
        {"coins for gems", Category::Soft, R"({"hardCurrencyCost": 220})", R"({"currency": {"soft": 5000, "hard": 0}})",
         "220 <sprite name=HardCurrency>", "5 000", "<color=#FF9900>180</color> <sprite name=HardCurrency>"},
        {"gems for coins", Category::Hard, R"({"softCurrencyCost": 1200})", R"({"currency": {"soft": 0, "hard": 30}})",
         "1 200 <sprite name=SoftCurrency>", "30", "<color=#FF9900>700</color> <sprite name=SoftCurrency>"},
        {"free", Category::Hard, R"({"isFree": true})", R"({"currency": {"soft": 0, "hard": 5}})", "FREE", "5", ""},
        {"no price", Category::Soft, "{}", R"({"currency": {"soft": 10, "hard": 0}})", "", "10", ""},
        {"cards", Category::Chest, R"({"itemCurrencyCost": 3})", "{}", "", "Pack", ""},
        {"coins without a currency reward", Category::Soft, R"({"hardCurrencyCost": 1})", "{}", "1 <sprite name=HardCurrency>", "0",
         "<color=#FF9900>-39</color> <sprite name=HardCurrency>"},
    };
    auto analytics = std::make_shared<torvane::testing::RecordingAnalytics>();
    const PrivateProfile profile(torvane::testing::ReadLoginAnswer(torvane::testing::LoginAnswerJson()), analytics,
                                 torvane::testing::ShippedConfig(), TrustedClock::Instance());
    // The missing amounts in the table are worked out from these two balances, so the test stops
    // here if the login answer changes them.
    ASSERT_EQ(profile.SoftCurrency(), 500);
    ASSERT_EQ(profile.HardCurrency(), 40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto pack = Pack(c.category, c.buyInfo, c.reward);
        EXPECT_EQ(StoreController::GetFormattedPrice(*pack), c.price);
        EXPECT_EQ(StoreController::GetFormattedTitle(*pack), c.title);
        EXPECT_EQ(StoreController::GetCurrencyDiff(*pack, profile), c.missing);
    }
}

class ShippedPacksContext final : public testing::ScreenContextStub {
public:
};

class StoreScreen : public testing::RankingsWorld {
protected:
    void SetUp() override {
        RankingsWorld::SetUp();
        loader = std::make_unique<views::ResourcePoolViewLoader>(&canvas->root());
        ui = std::make_unique<views::UIContext>(*loader, context.nav, context.stack);
    }

    ShippedPacksContext context;
    std::unique_ptr<views::ResourcePoolViewLoader> loader;
    // Built from the loader and declared after it, so it is destroyed first.
    std::unique_ptr<views::UIContext> ui;
};

TEST_F(StoreScreen, ListsTheGemPacksThenTheCoinPacksAndLeavesOutTheOthers) {
    auto store = std::make_shared<StoreController>(*ui);
    store->Setup(context);
    const StoreView& view = *store->view();
    std::vector<Category> shown;
    // The tiles are traced back to their packs by id, so the expected list depends on which packs
    // the shipped configuration holds: one for gems and three for coins.
    for (const PackItem* item : view.Items()) shown.push_back(context.config()->Packs().Find(item->PackId())->Category());
    EXPECT_EQ(shown, (std::vector<Category>{Category::Hard, Category::Soft, Category::Soft, Category::Soft}));
    // Taken once and used again after the resyncs, so the container has to stay while its contents
    // are set up again.
    const auto& content = *view.instance().Object("_content").transform();
    EXPECT_EQ(content.childCount(), 7) << "two dividers, four tiles and the end piece";

    // One resync before the screen is presented and one after. Adding to the list instead of
    // replacing it would give more than four items, and the test runs no frame itself that could
    // clear old tiles away later.
    context.resync.Invoke();
    store->Present(false);
    context.resync.Invoke();
    EXPECT_EQ(view.Items().size(), 4u) << "a resync sets the same list up again";
    EXPECT_EQ(content.childCount(), 7);
}

TEST_F(StoreScreen, AFlashShowsForItsAnimationAndATenthMore) {
    auto store = std::make_shared<StoreController>(*ui);
    store->Setup(context);
    store->Present(false);
    PackItem& item = *store->view()->Items().front();
    const auto& flash = *item.entity()->transform()->Find("Flash")->entity();
    EXPECT_FALSE(flash.activeSelf());
    item.Flash();
    float shown = 0.0f;
    // The limit of 5 s ends the loop if the flash never does; the check below then fails instead
    // of the test hanging.
    while (item.Flashing() && shown < 5.0f) {
        EXPECT_TRUE(flash.activeSelf());
        platform::engine::MainLoop::RunFrame(0.05);
        shown += 0.05f;
    }
    EXPECT_FALSE(flash.activeSelf());
    // Time is counted in steps of 0.05 s, so the result may be off by one step, and the extra
    // 0.001 allows for rounding. With a tail of 0.1 s the flash should last 0.5 s, which is ten
    // steps.
    EXPECT_NEAR(shown, 0.4f + PackItem::FlashTail, 0.051f) << "the template's animation lasts 0.4 s";
}

}  // namespace
}  // namespace torvane::screens
